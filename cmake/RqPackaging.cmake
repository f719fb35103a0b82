# Installing and packaging. The programs, the icon, the desktop entry and the sample skins have
# their install rules beside their targets; this file adds the command-line programmer, the
# manual pages and the Debian package that CPack makes (scripts/package.sh):
#   <prefix>/bin/{rq27m,rq27m-cli,rq27m-sim,kvtool}
#   <prefix>/share/man/man1/<program>.1.gz
#   <prefix>/share/applications/rq27m.desktop
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/rq27m.png
#   <prefix>/share/rq27m/skins/*.kvt
# The gallery, rq-xshot, the drawing tools, the benchmarks and the tests are not installed.

if(TARGET rq27m-cli)
  install(TARGETS rq27m-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages, compressed as Debian keeps them (gzip -9n: no name or time stamp in the file, so
# the same page gives the same bytes). Without gzip they are installed as they are.
file(GLOB _man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
find_program(RQ_GZIP gzip)
set(_man_out)
foreach(_page ${_man_pages})
  get_filename_component(_name ${_page} NAME)
  if(RQ_GZIP)
    set(_gz ${CMAKE_BINARY_DIR}/man/${_name}.gz)
    add_custom_command(
      OUTPUT ${_gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${RQ_GZIP} -9 -n -c ${_page} > ${_gz}
      DEPENDS ${_page}
      COMMENT "Compressing the manual page ${_name}")
    list(APPEND _man_out ${_gz})
  else()
    list(APPEND _man_out ${_page})
  endif()
endforeach()
if(_man_out)
  add_custom_target(rq27m-manpages ALL DEPENDS ${_man_out})
  install(FILES ${_man_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package.
set(RQ27M_PACKAGE_MAINTAINER "RQ_27M configurator maintainers <rq27m@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rq27m)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RQ27M_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RQ27M_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for the RQ_27M serial radio module")
# The long description; CPack puts the summary before it and indents it as dpkg wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Reads and writes the parameters of an RQ_27M radio module attached to a serial
port (radio frequency, data rate, product ID, the module's baud rate and
parity), and doubles as a small serial terminal. The window is drawn by its
own skin library, in one of five built-in looks or from a skin file.

The package also holds rq27m-cli, a command-line programmer for production
lines, rq27m-sim, a module simulator on a pseudo-terminal, and kvtool, the
skin-file tool for skin authors.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Run-time dependencies: dpkg-shlibdeps names the libraries the programs link (the Qt 6 runtime,
# libjpeg, libc, libstdc++, zlib) with their minimum versions. The toolkit's platform plugins are
# loaded at run time, so no linker dependency names them. Without dpkg-shlibdeps the libraries are
# named here.
find_program(RQ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RQ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, libjpeg62-turbo, zlib1g, libc6, libstdc++6")
endif()
# The dialog fonts with the original metrics, and a font for the Chinese message texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, fonts-wqy-microhei")
include(CPack)
