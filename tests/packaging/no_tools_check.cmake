# Configures the project without the tools, tests and benchmarks (as the fuzz preset does) and
# builds what its "all" target needs from the tools folder: the icons, drawn by qv_render_icon.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P no_tools_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(launcher)
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} ${launcher}
          -DQV_BUILD_TOOLS=OFF -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring without the tools failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target qv_icons
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the icons of a build without the tools failed:\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK_DIR}/icons/48x48/apps/qv7300cl.png)
  message(FATAL_ERROR "no 48 x 48 icon after building qv_icons")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
