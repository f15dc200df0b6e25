# Builds the Debian package with CPack, checks its files and its dependencies, and runs Debian's
# own checks on it: lintian (no error and no warning),
# appstreamcli on the metainfo and desktop-file-validate on the menu entry, as installed.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DWITH_CLIENT=0|1 -DDPKG_DEB=... -DLINTIAN=...
#         -DAPPSTREAMCLI=... -DDESKTOP_FILE_VALIDATE=... -P deb_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()
execute_process(COMMAND ${DPKG_DEB} --contents ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE rc)
set(expected ./usr/bin/qv7300ctl ./usr/share/applications/qv7300cl.desktop
    ./usr/share/icons/hicolor/scalable/apps/qv7300cl.svg ./usr/share/locale/de/LC_MESSAGES/core.mo
    ./usr/share/man/man1/qv7300ctl.1.gz ./usr/share/doc/qv7300cl/copyright
    ./usr/share/doc/qv7300cl/changelog.gz ./usr/share/metainfo/example.qv7300cl.client.metainfo.xml)
if(WITH_CLIENT)
  list(APPEND expected ./usr/bin/qv7300cl ./usr/share/man/man1/qv7300cl.1.gz)
endif()
foreach(f ${expected})
  string(FIND "${contents}" "${f}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${f} is not in the package:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Depends OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: qv7300cl")
  message(FATAL_ERROR "wrong package name:\n${fields}")
endif()
# dpkg-shlibdeps found the shared libraries the programs use.
foreach(library libqt6core6 libc6)
  if(NOT fields MATCHES "${library}")
    message(FATAL_ERROR "Depends lacks ${library}:\n${fields}")
  endif()
endforeach()

# The validators, each on the file as the package installs it.
set(root ${WORK_DIR}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not unpack ${debs}")
endif()
function(run_check)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " line ${ARGN})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${line} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${line}:\n${out}")
endfunction()
file(GLOB metainfo ${root}/usr/share/metainfo/*.metainfo.xml)
run_check(${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/qv7300cl.desktop)
run_check(${APPSTREAMCLI} validate --no-net ${metainfo})
# A warning the package were to keep needs an override with its reason, shipped as
# usr/share/lintian/overrides/qv7300cl, and a line in docs/install.md; any other fails the test.
run_check(${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${debs})
message(STATUS "${debs}\n${fields}")
