# Extracts the texts of the domain "core" from the sources into a .pot template.
#   cmake -DSOURCE_DIR=<project> -DOUTPUT=<file.pot> -P extract.cmake
# Texts are taken from every call Translate("..."), TranslateFormat("..."), TranslatePlural("...",
# "...", n) and TranslatableText("...") (the marker of a text that reaches a translation through a
# variable, a table or a callback) under src/. A display text written without one of them is not
# extracted.

find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGCAT msgcat REQUIRED)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(SORT sources)

set(common --language=C++ --from-code=UTF-8 --package-name=qv7300cl)
execute_process(
  COMMAND ${XGETTEXT} ${common} --keyword= --keyword=Translate --keyword=TranslatePlural:1,2
          --keyword=TranslatableText --keyword=TranslateFormat -o ${OUTPUT}.calls ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xgettext failed on the sources")
endif()

# xgettext writes nothing when a run finds no text. Its header names no charset, which would
# make msgcat drop the non-ASCII texts ("dBµV"): the sources are UTF-8.
set(parts)
if(EXISTS ${OUTPUT}.calls)
  file(READ ${OUTPUT}.calls text)
  string(REPLACE "charset=CHARSET" "charset=UTF-8" text "${text}")
  file(WRITE ${OUTPUT}.calls "${text}")
  set(parts ${OUTPUT}.calls)
endif()
file(WRITE ${OUTPUT}.header
  "msgid \"\"\nmsgstr \"\"\n"
  "\"Project-Id-Version: qv7300cl\\n\"\n"
  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
  "\"Content-Transfer-Encoding: 8bit\\n\"\n")
execute_process(
  COMMAND ${MSGCAT} --use-first --sort-by-file -o ${OUTPUT} ${OUTPUT}.header ${parts}
  RESULT_VARIABLE rc)
file(REMOVE ${OUTPUT}.header ${OUTPUT}.calls)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "msgcat failed")
endif()
