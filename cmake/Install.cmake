# Installation as a normal Linux program and the Debian package.
#   cmake --install build/default --prefix /usr/local    # or DESTDIR=... cmake --install ...
#   cpack --config build/default/CPackConfig.cmake        # (in build/default) qv7300cl_*.deb
# Layout: bin/qv7300cl and bin/qv7300ctl, share/applications/qv7300cl.desktop, the icon in
# share/icons/hicolor (scalable and fixed sizes), the catalogues in
# share/locale/<code>/LC_MESSAGES/core.mo, where LocaleFolder() finds them from bin/.
# Included at the end of the top-level CMakeLists.txt, after every program is defined.
include(GNUInstallDirs)

foreach(program qv7300cl qv7300ctl)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/qv7300cl.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/qv7300cl.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The icon at the theme's fixed sizes, rendered from the SVG at build time.
set(QV_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_files)
foreach(size ${QV_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/qv7300cl.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
    COMMAND qv_render_icon ${PROJECT_SOURCE_DIR}/packaging/qv7300cl.svg ${size} ${png}
    DEPENDS qv_render_icon ${PROJECT_SOURCE_DIR}/packaging/qv7300cl.svg
    COMMENT "Rendering the ${size} x ${size} icon")
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(qv_icons ALL DEPENDS ${icon_files})

install(DIRECTORY ${QV_LOCALE_OUTPUT_DIR}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR}
        FILES_MATCHING PATTERN "core.mo")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv7300cl)
set(CPACK_PACKAGE_VENDOR "QV7300 Client developers")
set(CPACK_PACKAGE_CONTACT "QV7300 Client developers <qv7300cl@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for a fleet of FM broadcast monitoring receivers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Lists the QV7300 receivers of a fleet and shows them on a map, connects to a site, "
       "shows live meters, RDS, charts and band scans, and relays a site's audio to a local "
       "player.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening the play list with the desktop's default player.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
