# The Debian package: cpack -G DEB in a build folder makes kurvanta_<version>_<arch>.deb from the
# install rules, with the programs stripped and their dependencies worked out by dpkg-shlibdeps
# (scripts/make-deb.sh makes the build for it: libpng and zlib linked shared, as Debian wants).
# The documents Debian asks for are made here: the copyright file, the changelog and the man page
# compressed as gzip -9n makes them, so that two builds give the same bytes.
set(KV_PKG_DIR ${CMAKE_BINARY_DIR}/packaging)
find_program(KV_GZIP gzip REQUIRED)
set(KV_PKG_DOCS)
# kurvanta-window, which kurvanta starts, has the same page.
foreach(pair "docs/kurvanta.1;kurvanta.1.gz" "packaging/kurvanta-window.1;kurvanta-window.1.gz"
             "packaging/changelog;changelog.gz")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${KV_PKG_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_PKG_DIR}
    COMMAND ${KV_GZIP} -9n < ${CMAKE_SOURCE_DIR}/${from} > ${KV_PKG_DIR}/${to}
    DEPENDS ${CMAKE_SOURCE_DIR}/${from} VERBATIM)
  list(APPEND KV_PKG_DOCS ${KV_PKG_DIR}/${to})
endforeach()
add_custom_target(kurvanta_docs ALL DEPENDS ${KV_PKG_DOCS})

install(FILES ${KV_PKG_DIR}/kurvanta.1.gz ${KV_PKG_DIR}/kurvanta-window.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${KV_PKG_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Kurvanta developers <kurvanta@users.noreply.example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded while running, so no library's dependency shows them: Cairo draws the picture hard
# copies, the console fonts letter the screen, the Hershey fonts the plotter's sheet.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2, console-setup-linux, hershey-fonts-data")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plot, read off, fit and massage two-column measurement data")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kurvanta is a keyboard-driven program for physicists who look at and work on
two-column measurement data: magnetoresistance sweeps, decays, spectra and the
like. It reads plain text data files, plots up to nine of them together on
linear or logarithmic axes, reads points off with a cursor, fits straight
lines, exponential, logarithmic and power laws by least squares, massages the
data in place with a trace of every step, writes the sets back, and makes hard
copies for HPGL pen plotters or as PDF, SVG and PNG pictures.")
include(CPack)
