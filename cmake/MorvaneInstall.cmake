# Installation as a desktop program, and its Debian package.
#
# The program looks for its help file and "howdoi.txt" in its own folder, so the three live
# together in lib/morvane; bin/morvane is a link to it (the program finds its real folder).
include(GNUInstallDirs)

set(MORVANE_PROGRAM_FOLDER "${CMAKE_INSTALL_LIBDIR}/morvane")
install(TARGETS morvane RUNTIME DESTINATION "${MORVANE_PROGRAM_FOLDER}")
install(FILES "${MORVANE_HELP_FILE}" "${PROJECT_SOURCE_DIR}/help/howdoi.txt"
        DESTINATION "${MORVANE_PROGRAM_FOLDER}")
file(RELATIVE_PATH morvane_link_target "/${CMAKE_INSTALL_BINDIR}" "/${MORVANE_PROGRAM_FOLDER}/morvane")
file(CREATE_LINK "${morvane_link_target}" "${PROJECT_BINARY_DIR}/morvane-link" SYMBOLIC)
install(FILES "${PROJECT_BINARY_DIR}/morvane-link" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME morvane)

install(FILES "${PROJECT_SOURCE_DIR}/packaging/morvane.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/morvane-mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME morvane.xml)
install(FILES "${PROJECT_SOURCE_DIR}/src/ui/resources/icons/shared/icons/MVN_128.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps" RENAME morvane.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR Palvenor)
set(CPACK_PACKAGE_CONTACT "Palvenor <support@palvenor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reshapes tabular data without programming")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help engine's database driver is a plug-in, which the library scan cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
include(CPack)
