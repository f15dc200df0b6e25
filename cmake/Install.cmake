# Installation as a normal Linux program and the Debian package.
#   cmake --install build/default --prefix /usr/local    # or DESTDIR=... cmake --install ...
#   cpack --config build/default/CPackConfig.cmake        # (in build/default) qv7300cl_*.deb
# Layout: bin/qv7300cl and bin/qv7300ctl, share/applications/qv7300cl.desktop, the icon in
# share/icons/hicolor (scalable and fixed sizes), the catalogues in
# share/locale/<code>/LC_MESSAGES/core.mo, where LocaleFolder() finds them from bin/, the
# manual pages in share/man/man1, the AppStream metainfo in share/metainfo, and copyright and
# changelog.gz in share/doc/qv7300cl.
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

# The catalogues are compiled into the locale folder's build folder; its CMakeFiles stay behind.
install(DIRECTORY ${QV_LOCALE_OUTPUT_DIR}/ DESTINATION ${CMAKE_INSTALL_LOCALEDIR}
        FILES_MATCHING PATTERN "core.mo" PATTERN "CMakeFiles" EXCLUDE)

# The release: the newest entry of the Debian changelog, which must name the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^qv7300cl \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog begins with \"${changelog_head}\", not version "
                      "${PROJECT_VERSION}")
endif()
set(QV_RELEASE_VERSION ${CMAKE_MATCH_1})
foreach(line ${changelog_lines})
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
    string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
    set(QV_RELEASE_DATE ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT QV_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog: the newest entry has no \" -- NAME <MAIL>  DATE\" line")
endif()

# Debian's documentation of the package: copyright and changelog in share/doc/qv7300cl.
set(QV_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/qv7300cl)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${QV_DOC_DIR})
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
install(FILES ${changelog_gz} DESTINATION ${QV_DOC_DIR})

# The AppStream description for software centres. The home page serves docs/screenshots under
# screenshots/.
set(QV_APPSTREAM_ID example.qv7300cl.client)
set(QV_HOMEPAGE "https://qv7300cl.example/" CACHE STRING "Home page (ends in /) of the metainfo")
set(metainfo ${CMAKE_BINARY_DIR}/packaging/${QV_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qv7300cl.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, written by help2man from each program's --help and --version and the sections
# of packaging/man/<program>.h2m.
find_program(HELP2MAN help2man)
set(man_pages)
foreach(program qv7300cl qv7300ctl)
  if(NOT TARGET ${program})
    continue()
  endif()
  if(NOT HELP2MAN)
    message(WARNING "help2man not found: no manual page for ${program} (scripts/setup installs it)")
    continue()
  endif()
  set(man ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(
    OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # The sanitizer builds run the programs too; a leak report at exit would fail the page.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            ${HELP2MAN} --no-info --include=${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m
            --output=${man} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${man}
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m
    COMMENT "Writing the manual page of ${program}")
  list(APPEND man_pages ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(qv_package_files ALL DEPENDS ${changelog_gz} ${man_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv7300cl)
set(CPACK_PACKAGE_VENDOR "QV7300 Client developers")
set(CPACK_PACKAGE_CONTACT
    "QV7300 Client maintainers <maintainers@users.noreply.c-seed-db416a62.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for a fleet of FM broadcast monitoring receivers")
# The extended description in lines of Debian's width (80 columns with the leading space).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Lists the QV7300 receivers of a fleet and shows them on a map, connects to a\n"
       "site, shows live meters, RDS, charts and band scans, and relays a site's audio\n"
       "to a local player. The command-line tool qv7300ctl runs the same logic without\n"
       "windows, for scripts, logging and nightly reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opening the play list with the desktop's default player.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
