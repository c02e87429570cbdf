# The Debian package (cpack -G DEB): the launcher's layout (component linux) under /usr, plus
# what only the package brings (component debian): the menu entry, the icons, the manual
# page, and the copyright and changelog every Debian package carries.
set(_deb_source ${CMAKE_SOURCE_DIR}/packaging/debian)
set(_icon_sizes 16 22 24 32 48 64 96 128 256)

install(FILES ${_deb_source}/pallimor.desktop ${_deb_source}/pallimor-forms.desktop
  DESTINATION share/applications COMPONENT debian EXCLUDE_FROM_ALL)
foreach(_size IN LISTS _icon_sizes)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/pallimor-${_size}.png
    DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME pallimor.png
    COMPONENT debian EXCLUDE_FROM_ALL)
endforeach()

# Debian wants the changelog and the manual page compressed; -n keeps the package reproducible.
function(pallimor_gzip source target)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${source} OUTPUT_FILE ${target}
    RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

set(_changelog ${_deb_source}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})
file(STRINGS ${_changelog} _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^pallimor \\(${PALLIMOR_VERSION}\\) ")
  message(WARNING "packaging/debian/changelog has no entry for ${PALLIMOR_VERSION} at its top")
endif()
pallimor_gzip(${_changelog} ${CMAKE_BINARY_DIR}/package-files/changelog.gz)
foreach(_page pallimor pallimor-forms)
  configure_file(${_deb_source}/${_page}.1.in ${CMAKE_BINARY_DIR}/package-files/${_page}.1 @ONLY)
  pallimor_gzip(${CMAKE_BINARY_DIR}/package-files/${_page}.1
    ${CMAKE_BINARY_DIR}/package-files/${_page}.1.gz)
endforeach()

install(FILES ${_deb_source}/copyright ${CMAKE_BINARY_DIR}/package-files/changelog.gz
  DESTINATION share/doc/pallimor COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/package-files/pallimor.1.gz
  ${CMAKE_BINARY_DIR}/package-files/pallimor-forms.1.gz DESTINATION share/man/man1
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME pallimor)
# The package holds the 64-bit program, whatever machine builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
  "Pallimor maintainers <maintainers@users.noreply.c-seed-ad384117.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# wine brings the wine and wineboot commands the launcher runs, wine64 the loader of a 64-bit
# program. 32-bit Wine (wine32:i386) cannot be a dependency of an amd64 package, and the
# 64-bit program does not need it. 8.0~ lets Debian's 8.0~repack versions in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wine (>= 8.0~), wine64 (>= 8.0~)")
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Pallimor is a message form program for radio operators. An operator fills in
a fixed-layout form, saves its text as a small file to pass to another
station, opens received texts on the same form, saves the filled-in form as
a picture and prints it. Its Form Maker (pallimor-forms) makes a new form
from a scanned blank form: it finds the form's boxes and writes the
definitions file Pallimor reads.
.
The program is a Windows program run by Wine. Each user works in ~/Pallimor,
which gets a copy of the sample forms on the first start; the package never
changes or removes it.")
