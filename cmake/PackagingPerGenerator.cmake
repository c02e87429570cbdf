# Read by cpack once for each package it makes, with CPACK_GENERATOR naming that package.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "pallimor-${CPACK_PACKAGE_VERSION}-${CPACK_PALLIMOR_ARCH}-setup")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The launcher's layout, not the Windows folder.
  set(CPACK_COMPONENTS_ALL linux)
endif()
