# Read by cpack once for each package it makes, with CPACK_GENERATOR naming that package.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "pallimor-${CPACK_PACKAGE_VERSION}-${CPACK_PALLIMOR_ARCH}-setup")
  # The setup program takes the program folder's files, not the folder the ZIP wraps them in,
  # and the starter its entries start the program through.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_COMPONENTS_ALL windows starter)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The launcher's layout under /usr, not the Windows folder, with the package's own files.
  set(CPACK_COMPONENTS_ALL linux debian)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  # The files go to /usr itself, not into the ZIP's top folder.
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
