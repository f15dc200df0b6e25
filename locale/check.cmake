# Checks that every translation in the source tree covers every text of the current sources:
# no text missing, none untranslated or fuzzy.
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P check.cmake
find_program(MSGCMP msgcmp REQUIRED)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${WORK_DIR}/core.pot
          -P ${CMAKE_CURRENT_LIST_DIR}/extract.cmake
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "extracting the texts failed")
endif()
file(GLOB catalogues ${SOURCE_DIR}/locale/*/LC_MESSAGES/core.po)
if(NOT catalogues)
  message(FATAL_ERROR "no catalogue under ${SOURCE_DIR}/locale")
endif()
foreach(po ${catalogues})
  execute_process(COMMAND ${MSGCMP} ${po} ${WORK_DIR}/core.pot RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${po} does not translate every text of the sources")
  endif()
endforeach()
