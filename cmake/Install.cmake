# The portable folder. `cmake --install build --prefix DIR`, or the .tar.gz that CPack makes,
# gives a folder that runs by itself wherever it is copied: the executable with the chime and the
# manual beside it, the Qt libraries it links (lib/), the Qt plugins it loads (plugins/), Qt's
# Italian texts (translations/) and a qt.conf that points Qt at them. The libraries below Qt (X11,
# GStreamer, fontconfig, CUPS...) stay the system's. share/ holds the menu entry, the icon and the
# AppStream data; `orbelia --installa-collegamento` puts the entry in the user's menu.

# The menu entry and the icon travel inside the executable too, for --installa-collegamento.
qt_add_resources(orbelia orbelia_packaging PREFIX /packaging BASE ${CMAKE_SOURCE_DIR}/packaging
                 FILES ${CMAKE_SOURCE_DIR}/packaging/it.orbelia.Orbelia.desktop
                       ${CMAKE_SOURCE_DIR}/packaging/it.orbelia.Orbelia.svg)

# lib/ beside the installed executable, as an old-style DT_RPATH: unlike RUNPATH it is searched
# for the libraries of the libraries and plugins too (the xcb plugin's libQt6XcbQpa, say).
set_target_properties(orbelia PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
target_link_options(orbelia PRIVATE LINKER:--disable-new-dtags)

install(TARGETS orbelia RUNTIME DESTINATION .)
install(FILES ${ORBELIA_OUTPUT_DIR}/Avviso.mp3 ${ORBELIA_OUTPUT_DIR}/Guida.pdf
              ${CMAKE_SOURCE_DIR}/packaging/qt.conf
        DESTINATION .)

# Desktop integration, in the layout of a system's share/.
configure_file(${CMAKE_SOURCE_DIR}/packaging/it.orbelia.Orbelia.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/it.orbelia.Orbelia.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/it.orbelia.Orbelia.desktop
        DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/it.orbelia.Orbelia.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/packaging/it.orbelia.Orbelia.metainfo.xml
        DESTINATION share/metainfo)

# The plugins the program needs: the X11 platform with its OpenGL and input method integrations
# (and the offscreen platform), SVG pictures and icons, printing through CUPS, the sound back end,
# TLS for the calendar in the network.
set(ORBELIA_QT_PLUGINS
    QXcbIntegrationPlugin QXcbGlxIntegrationPlugin QXcbEglIntegrationPlugin
    QComposePlatformInputContextPlugin QIbusPlatformInputContextPlugin
    QOffscreenIntegrationPlugin
    QSvgPlugin QSvgIconPlugin
    QCupsPrinterSupportPlugin
    QGstreamerMediaPlugin
    QTlsBackendOpenSSLPlugin)
set(ORBELIA_QT_PLUGIN_FILES)
foreach(plugin IN LISTS ORBELIA_QT_PLUGINS)
    # Debian's Qt modules do not load their plugins' targets themselves.
    if(NOT TARGET Qt6::${plugin})
        find_package(Qt6${plugin} CONFIG QUIET
                     HINTS ${Qt6Gui_DIR} ${Qt6PrintSupport_DIR} ${Qt6Multimedia_DIR} ${Qt6Svg_DIR}
                           ${Qt6Network_DIR})
    endif()
    if(NOT TARGET Qt6::${plugin})
        message(FATAL_ERROR "The Qt plugin ${plugin} is missing: run scripts/install-deps.sh")
    endif()
    get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
    install(FILES $<TARGET_FILE:Qt6::${plugin}> DESTINATION plugins/${type})
    list(APPEND ORBELIA_QT_PLUGIN_FILES $<TARGET_FILE:Qt6::${plugin}>)
endforeach()

# Every Qt library the executable and those plugins link, the calendar library and the keyring's
# (built on Qt), found as the loader finds them, each copied as a plain file under its soname (no
# links: a USB stick's file system may have none).
install(CODE "set(orbelia_executable \"$<TARGET_FILE:orbelia>\")
              set(orbelia_plugins \"${ORBELIA_QT_PLUGIN_FILES}\")")
install(CODE [[
    file(GET_RUNTIME_DEPENDENCIES
         EXECUTABLES "${orbelia_executable}"
         MODULES ${orbelia_plugins}
         RESOLVED_DEPENDENCIES_VAR orbelia_libraries
         UNRESOLVED_DEPENDENCIES_VAR orbelia_unresolved
         PRE_INCLUDE_REGEXES "^libQt6" "^libical\\.so" "^libqt6keychain"
         PRE_EXCLUDE_REGEXES ".")
    if(orbelia_unresolved)
        message(FATAL_ERROR "Libraries not found: ${orbelia_unresolved}")
    endif()
    foreach(library IN LISTS orbelia_libraries)
        get_filename_component(soname "${library}" NAME)
        file(REAL_PATH "${library}" real)
        file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib" TYPE FILE
             FILES "${real}" RENAME "${soname}")
    endforeach()
]])

# Qt's own texts in Italian (standard buttons and dialogs).
find_program(ORBELIA_QTPATHS NAMES qtpaths6 qtpaths HINTS ${QT6_INSTALL_PREFIX}/lib/qt6/bin
                                                          /usr/lib/qt6/bin)
execute_process(COMMAND ${ORBELIA_QTPATHS} --query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE ORBELIA_QT_TRANSLATIONS OUTPUT_STRIP_TRAILING_WHITESPACE)
install(FILES ${ORBELIA_QT_TRANSLATIONS}/qtbase_it.qm DESTINATION translations)

# `cmake --build build --target package`: the same folder as Orbelia-<version>-Linux.tar.gz.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME Orbelia)
set(CPACK_PACKAGE_VENDOR Quintavo)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Agenda di appuntamenti e impegni")
set(CPACK_STRIP_FILES ON)
include(CPack)
