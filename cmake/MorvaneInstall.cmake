# Installation as a desktop program, and its Debian package.
#
# The program looks for its help file and "howdoi.txt" in its own folder, so the three live
# together in lib/morvane; bin/morvane starts it there. A script rather than a link: the package's
# installed size would count a link as a second copy of the program.
include(GNUInstallDirs)

set(MORVANE_PROGRAM_FOLDER "${CMAKE_INSTALL_LIBDIR}/morvane")
install(TARGETS morvane RUNTIME DESTINATION "${MORVANE_PROGRAM_FOLDER}")
install(FILES "${MORVANE_HELP_FILE}" "${PROJECT_SOURCE_DIR}/help/howdoi.txt"
        DESTINATION "${MORVANE_PROGRAM_FOLDER}")
file(RELATIVE_PATH morvane_program_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${MORVANE_PROGRAM_FOLDER}/morvane")
file(WRITE "${PROJECT_BINARY_DIR}/morvane-start"
     "#!/bin/sh\nexec \"$(dirname \"$(readlink -f \"$0\")\")/${morvane_program_from_bin}\" \"$@\"\n")
install(PROGRAMS "${PROJECT_BINARY_DIR}/morvane-start" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME morvane)

install(FILES "${PROJECT_SOURCE_DIR}/packaging/morvane.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/morvane-mime.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME morvane.xml)
# The program's and its document type's icons, drawn by scripts/draw-icons, as SVG and at the
# theme's sizes.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/packaging/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")

# The package installs under /usr; the manual page names the package's folders.
set(morvane_package_prefix /usr)
set(morvane_doc_folder "${CMAKE_INSTALL_DATADIR}/doc/morvane")

# The manual page, written from the program's table of arguments and compressed as Debian
# installs manual pages; it is dated by the change log's latest entry, so a build made again gives
# the same page.
add_executable(morvane_manpage "${PROJECT_SOURCE_DIR}/packaging/manpage.cpp")
target_link_libraries(morvane_manpage PRIVATE morvane_ui)
morvane_strict(morvane_manpage)
set(morvane_manual "${PROJECT_BINARY_DIR}/packaging/morvane.1")
add_custom_command(
    OUTPUT "${morvane_manual}" "${morvane_manual}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:morvane_manpage> "${morvane_manual}"
            "${morvane_package_prefix}/${MORVANE_PROGRAM_FOLDER}"
            "${morvane_package_prefix}/${morvane_doc_folder}/examples"
            "${PROJECT_SOURCE_DIR}/packaging/changelog"
    COMMAND gzip -9 -n -k -f "${morvane_manual}"
    DEPENDS morvane_manpage "${PROJECT_SOURCE_DIR}/packaging/changelog"
    COMMENT "Writing the manual page"
    VERBATIM)
add_custom_target(morvane_manual ALL DEPENDS "${morvane_manual}.gz")
install(FILES "${morvane_manual}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The copyright file and the change log that every Debian package carries.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" morvane_changelog_top LIMIT_COUNT 1)
if(NOT morvane_changelog_top MATCHES "^morvane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry for version ${PROJECT_VERSION}")
endif()
set(morvane_changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
add_custom_command(
    OUTPUT "${morvane_changelog}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/packaging/changelog" "${morvane_changelog}"
    COMMAND gzip -9 -n -f "${morvane_changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog"
    VERBATIM)
add_custom_target(morvane_changelog ALL DEPENDS "${morvane_changelog}.gz")
install(FILES "${morvane_changelog}.gz" "${PROJECT_SOURCE_DIR}/packaging/copyright"
        DESTINATION "${morvane_doc_folder}")
# The example that the Quick start guide, Batch processing and the command line pages build on.
install(FILES "${PROJECT_SOURCE_DIR}/examples/orders.csv" "${PROJECT_SOURCE_DIR}/examples/orders.transform"
        DESTINATION "${morvane_doc_folder}/examples")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR Palvenor)
set(CPACK_PACKAGE_CONTACT "Palvenor <support@palvenor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reshapes tabular data without programming")
# The summary above is the first line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Morvane reads tables from delimited text, Excel workbooks, fixed-width,
JSON, XML, vCard and plain text files, reshapes them through a graph of
transforms drawn in its window (filter, sort, join, pivot, deduplicate and
many more), and writes the results as CSV, Excel, JSON, XML, YAML, HTML,
Markdown, vCard or text.
.
A graph is saved as a .transform document, which can also run without a
window from the command line or in batches over many files.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${morvane_package_prefix}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help engine's database driver is a plug-in, which the library scan cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
set(CPACK_STRIP_FILES ON)
include(CPack)
