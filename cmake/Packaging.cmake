# Desktop integration (menu entry and icons) and the Debian package.
include(GNUInstallDirs)

set(TALEWRIGHT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TALEWRIGHT_ICON_THEME_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES ${TALEWRIGHT_PACKAGING_DIR}/talewright.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
# which fonts-wine supplies in a metric-compatible form.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
