# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration (menu entry and icons) and the Debian package.
include(GNUInstallDirs)

set(TALEWRIGHT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TALEWRIGHT_ICON_THEME_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# The reverse-DNS name that the menu entry, the AppStream metadata and the running program share.
set(TALEWRIGHT_APP_ID io.github.talewright.talewright)
set(TALEWRIGHT_DESKTOP_DIR ${PROJECT_BINARY_DIR}/packaging)
# Debian's name for the folder, in lower case like the package (not the project's "Talewright").
set(TALEWRIGHT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/talewright)

# The program has no command line: the menu entry starts it through a launcher that changes to
# the folder of the project file it is given, or to the home folder.
set(TALEWRIGHT_OPEN ${CMAKE_INSTALL_FULL_LIBEXECDIR}/talewright/open)
set(TALEWRIGHT_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/talewright)
configure_file(${TALEWRIGHT_PACKAGING_DIR}/open.in ${TALEWRIGHT_DESKTOP_DIR}/open @ONLY)
install(PROGRAMS ${TALEWRIGHT_DESKTOP_DIR}/open DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/talewright)
# The program that lays out a large map, found from the editor's folder at ../libexec/talewright.
install(TARGETS talewright_map_layout RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/talewright)
configure_file(${TALEWRIGHT_PACKAGING_DIR}/${TALEWRIGHT_APP_ID}.desktop.in
               ${TALEWRIGHT_DESKTOP_DIR}/${TALEWRIGHT_APP_ID}.desktop @ONLY)
install(FILES ${TALEWRIGHT_DESKTOP_DIR}/${TALEWRIGHT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TALEWRIGHT_PACKAGING_DIR}/${TALEWRIGHT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TALEWRIGHT_PACKAGING_DIR}/talewright-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME talewright.xml)
install(FILES ${TALEWRIGHT_PACKAGING_DIR}/copyright
        DESTINATION ${TALEWRIGHT_DOC_DIR})

# The manual page and the changelog go in compressed as Debian's tools compress them: gzip -9n,
# without a name or a time stamp, so the same sources give the same package.
find_program(TALEWRIGHT_GZIP gzip REQUIRED)
set(compressed)
foreach(pair "packaging/talewright.1|talewright.1" "CHANGELOG|changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    set(plain ${TALEWRIGHT_DESKTOP_DIR}/${name})
    add_custom_command(
        OUTPUT ${plain}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${plain}
        COMMAND ${TALEWRIGHT_GZIP} -9nf ${plain}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
    list(APPEND compressed ${plain}.gz)
endforeach()
add_custom_target(talewright_docs ALL DEPENDS ${compressed})
install(FILES ${TALEWRIGHT_DESKTOP_DIR}/talewright.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TALEWRIGHT_DESKTOP_DIR}/changelog.gz DESTINATION ${TALEWRIGHT_DOC_DIR})
install(FILES ${TALEWRIGHT_PACKAGING_DIR}/talewright.svg
        DESTINATION ${TALEWRIGHT_ICON_THEME_DIR}/scalable/apps)

# Bitmaps for the panels and menus that do not scale SVG themselves, rendered from the one drawing.
find_program(TALEWRIGHT_RSVG_CONVERT rsvg-convert)
if(TALEWRIGHT_RSVG_CONVERT)
    set(icon_pngs)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/talewright.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${TALEWRIGHT_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TALEWRIGHT_PACKAGING_DIR}/talewright.svg
            DEPENDS ${TALEWRIGHT_PACKAGING_DIR}/talewright.svg
            VERBATIM)
        list(APPEND icon_pngs ${png})
        install(FILES ${png} DESTINATION ${TALEWRIGHT_ICON_THEME_DIR}/${size}x${size}/apps)
    endforeach()
    add_custom_target(talewright_icons ALL DEPENDS ${icon_pngs})
else()
    message(STATUS "rsvg-convert not found (package librsvg2-bin): only the scalable icon is installed")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talewright)
set(CPACK_PACKAGE_VENDOR "Talewright")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for text quests in the URQ language")
set(CPACK_PACKAGE_CONTACT "Talewright maintainers <maintainers@users.noreply.c-seed-d2c1a655.example>")
set(CPACK_STRIP_FILES ON)
# The package installs where the build's paths (the menu entry's launcher, the launcher's program) say.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the synopsis line; this is the text under it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Talewright builds a text quest as a tree of locations and the buttons\n"
    "that lead between them, puts every line of code together from the URQ\n"
    "commands in dialogs, saves the project as 1.urq and exports a playable\n"
    "URQ script 1.qst, both in the Windows-1251 code page.")
# The libraries come from dpkg-shlibdeps. Plugins and fonts are loaded at run time, which it cannot
# see: the SVG icon engine draws the window icon, and the fixed layout is measured for Tahoma,
# which fonts-wine supplies in a metric-compatible form. The map's layout plugin comes with libgvc6,
# whose library the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
