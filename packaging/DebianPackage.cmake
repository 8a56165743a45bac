# The Debian package of everything `cmake --install` puts under the prefix, made by CPack:
#   cmake --build --preset package --target package  ->  build/package/molveran_<version>_<arch>.deb
# Its dependencies are the shared libraries the programs link, as dpkg-shlibdeps finds them, and
# chafa, which the terminal programs load by its soname when a picture first needs its terminal
# database (src/platform/terminal/TerminalDatabase.cpp): 1.8.0 is the first to know the kitty
# and iTerm2 protocols. (Without it the variables say nothing and the terminal's answers decide.)
set(MOLVERAN_PACKAGE_MAINTAINER "molveran maintainers <maintainers@molveran.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME molveran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MOLVERAN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "design calculator for the transistor astable multivibrator")
# Lines of at most 72 characters: apt shows them indented by one on an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION
    "A text-mode form asks four questions: NPN or PNP design, supply voltage,
frequency and resistor tolerance (1, 5 or 10 %). The program picks the
transistor and its collector current, chooses the timing capacitor from
the frequency band, computes the collector and base resistors, rounds
them to standard values from its tables, draws the schematic on a
640 x 480 16-colour canvas and prints the parts list beside it.
.
molveran runs in any terminal, with the schematic as sixel, kitty or
iTerm2 pixels or as a picture of characters; molveran-window runs it in
a window of its own. molveran-check simulates a design with ngspice and
says what a builder will get: whether it oscillates, at what frequency,
and why not. molveran-snapshot writes any screen as a PNG or as text,
and molveran-netlist writes the designed circuit as a SPICE netlist.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libchafa0 (>= 1.8.0)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ngspice)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# What lintian would report and is meant as it is (the file says why).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME molveran)

include(CPack)
