# What a user installs. Two layouts of the same files:
#   cmake --install     <prefix>/bin/pallimor and pallimor-forms (the Linux launchers) and
#                       <prefix>/share/pallimor/ (the program, the sample forms, how to start);
#                       the Debian package is this layout under /usr.
#   component windows   pallimor-<version>-<arch>/ holding the program folder a Windows
#                       user unzips: Pallimor.exe and FormMaker.exe beside Default.defs,
#                       Templates and the rest;
#                       the setup program installs the same files.
#   component starter   PallimorStarter.exe, which only the setup program installs: its
#                       Start-menu entries start the program through it.
# The Windows layouts are components of their own, left out of a plain install.
# cpack makes every package of this build; cpack -G ZIP|NSIS|DEB one of them.

set(_sample ${CMAKE_SOURCE_DIR}/resources/sample)

# Notepad on older Windows shows a text without CR LF line ends as one long line.
set(_readme_source ${CMAKE_SOURCE_DIR}/packaging/README.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_readme_source})
file(READ ${_readme_source} _readme)
string(REPLACE "\r\n" "\n" _readme "${_readme}")
string(REPLACE "\n" "\r\n" _readme "${_readme}")
file(WRITE ${CMAKE_BINARY_DIR}/package-files/README.txt "${_readme}")

set(_program_files
  ${_sample}/Default.defs
  ${_sample}/Default.fields
  ${_sample}/general_message.png
  ${_sample}/PLRhelp.htm
  ${CMAKE_BINARY_DIR}/package-files/README.txt)

function(pallimor_install_program destination component)
  set(_extra)
  if(component STREQUAL "windows")
    set(_extra EXCLUDE_FROM_ALL)
  endif()
  install(TARGETS pallimor form_maker RUNTIME DESTINATION "${destination}"
    COMPONENT ${component} ${_extra})
  install(FILES ${_program_files} DESTINATION "${destination}" COMPONENT ${component} ${_extra})
  install(DIRECTORY ${_sample}/Templates ${_sample}/Incoming DESTINATION "${destination}"
    COMPONENT ${component} ${_extra})
endfunction()

pallimor_install_program(share/pallimor linux)
pallimor_install_program(. windows)
install(TARGETS pallimor_starter_exe RUNTIME DESTINATION . COMPONENT starter EXCLUDE_FROM_ALL)

# The setup program keeps a copy of the sample workspace in the program folder (the starter
# makes a removed workspace again from it); its uninstaller removes exactly these files and
# folders, never a folder the user may have chosen to install into.
set(_sample_copies Default.defs Default.fields general_message.png PLRhelp.htm)
file(GLOB_RECURSE _sample_tree RELATIVE ${_sample} CONFIGURE_DEPENDS
  ${_sample}/Templates/* ${_sample}/Incoming/*)
list(APPEND _sample_copies ${_sample_tree})
set(_remove_samples "; Made by cmake/Packaging.cmake from resources/sample.\n")
set(_sample_folders)
foreach(_copy ${_sample_copies})
  string(REPLACE "/" "\\" _windows_name "${_copy}")
  string(APPEND _remove_samples "Delete \"$INSTDIR\\Samples\\${_windows_name}\"\n")
  get_filename_component(_folder "${_copy}" DIRECTORY)
  if(_folder)
    list(APPEND _sample_folders "${_folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _sample_folders)
# The deepest folders first: RMDir removes only an empty folder.
list(SORT _sample_folders ORDER DESCENDING)
foreach(_folder ${_sample_folders})
  string(REPLACE "/" "\\" _windows_name "${_folder}")
  string(APPEND _remove_samples "RMDir \"$INSTDIR\\Samples\\${_windows_name}\"\n")
endforeach()
string(APPEND _remove_samples "RMDir \"$INSTDIR\\Samples\"\n")
file(WRITE ${CMAKE_BINARY_DIR}/package-files/remove_samples.nsh "${_remove_samples}")
set(CPACK_PALLIMOR_REMOVE_SAMPLES ${CMAKE_BINARY_DIR}/package-files/remove_samples.nsh)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/pallimor ${CMAKE_SOURCE_DIR}/scripts/pallimor-forms
  DESTINATION bin COMPONENT linux)

if(NOT PALLIMOR_ARCH)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PALLIMOR_ARCH win64)
  else()
    set(PALLIMOR_ARCH win32)
  endif()
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME pallimor)
set(CPACK_PACKAGE_VERSION ${PALLIMOR_VERSION})
set(CPACK_PACKAGE_VENDOR "Pallimor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fills in, exchanges and prints fixed-layout message forms")
set(CPACK_PACKAGE_FILE_NAME "pallimor-${PALLIMOR_VERSION}-${PALLIMOR_ARCH}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Settings that differ between the packages of one build, read by cpack for each.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
set(CPACK_PALLIMOR_ARCH ${PALLIMOR_ARCH})
include(cmake/PackagingNsis.cmake)
if(PALLIMOR_ARCH STREQUAL "win64")
  list(APPEND CPACK_GENERATOR DEB)
  include(cmake/PackagingDeb.cmake)
endif()
include(CPack)
