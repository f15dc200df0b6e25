# Installs the build into a scratch prefix and checks the layout of a normal Linux program.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DWITH_CLIENT=0|1 -DDESKTOP_FILE_VALIDATE=... -P ...
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/usr
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(expected
    bin/qv7300ctl
    share/applications/qv7300cl.desktop
    share/icons/hicolor/scalable/apps/qv7300cl.svg
    share/icons/hicolor/16x16/apps/qv7300cl.png
    share/icons/hicolor/48x48/apps/qv7300cl.png
    share/icons/hicolor/256x256/apps/qv7300cl.png
    share/locale/de/LC_MESSAGES/core.mo)
if(WITH_CLIENT)
  list(APPEND expected bin/qv7300cl)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${WORK_DIR}/usr/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND test -x ${WORK_DIR}/usr/bin/qv7300ctl RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bin/qv7300ctl is not executable")
endif()
# Nothing of the build tree beyond the program files: no libraries, tests or simulators.
file(GLOB_RECURSE installed RELATIVE ${WORK_DIR}/usr ${WORK_DIR}/usr/*)
foreach(f ${installed})
  if(f MATCHES "\\.(a|so|h)$" OR f MATCHES "test|qv7300sim")
    message(FATAL_ERROR "installed by mistake: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE}
                        ${WORK_DIR}/usr/share/applications/qv7300cl.desktop RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed desktop file does not validate")
endif()
execute_process(COMMAND file --brief --mime-type
                        ${WORK_DIR}/usr/share/icons/hicolor/48x48/apps/qv7300cl.png
                OUTPUT_VARIABLE mime OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(rc EQUAL 0 AND NOT mime STREQUAL "image/png")
  message(FATAL_ERROR "the 48 x 48 icon is not a PNG picture: ${mime}")
endif()
message(STATUS "installed ${WORK_DIR}/usr: ${installed}")
