# Read by cpack once for each package it makes, with CPACK_GENERATOR naming that package.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "pallimor-${CPACK_PACKAGE_VERSION}-${CPACK_PALLIMOR_ARCH}-setup")
  # The setup program takes the program folder's files, not the folder the ZIP wraps them in.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The launcher's layout, not the Windows folder.
  set(CPACK_COMPONENTS_ALL linux)
endif()
