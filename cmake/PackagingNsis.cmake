# The Windows setup program (cpack -G NSIS): our own installer script, not CPack's default,
# because that one asks for administrator rights and installs for all users.
set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/nsis)
set(CPACK_PALLIMOR_ICON ${CMAKE_SOURCE_DIR}/resources/pallimor.ico)
# The setup program's own version resource wants four numbers.
set(CPACK_PALLIMOR_FILE_VERSION "${PALLIMOR_VERSION_MAJOR}.${PALLIMOR_VERSION_MINOR}.0.0")
if(PALLIMOR_ARCH STREQUAL "win64")
  set(CPACK_PALLIMOR_NSIS_TARGET amd64-unicode)
else()
  set(CPACK_PALLIMOR_NSIS_TARGET x86-unicode)
endif()
