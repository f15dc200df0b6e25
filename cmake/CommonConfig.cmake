# Compiler settings shared by every target of the project.
add_library(qv_common INTERFACE)
target_compile_features(qv_common INTERFACE cxx_std_20)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(qv_common INTERFACE -Wall -Wextra -Wpedantic)
# One include root: every header is named with its layer ("link/conn.h").
target_include_directories(qv_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(QV_WERROR)
  target_compile_options(qv_common INTERFACE -Werror)
endif()
target_compile_definitions(qv_common INTERFACE
  QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  QV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  QV_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  QV_VERSION_TWEAK=0)

set(QV_SANITIZE "" CACHE STRING "Sanitizers: empty, address, thread, or fuzzer")
if(QV_SANITIZE STREQUAL "fuzzer")
  # Every library is instrumented for coverage and checked by ASan and UBSan; only the fuzz
  # targets link libFuzzer's main (-fsanitize=fuzzer, see fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# qv_add_test(name SOURCES ... LIBS ... [GUI] [PREFIX text])
# A GoogleTest executable whose main() creates the Qt application object; every test case
# becomes a ctest entry, its name led by PREFIX when given (so a feature's tests share a name).
# GUI tests link the widget support. Every test runs on the offscreen platform and finds the
# simulator and the command-line tool through QV_SIM and QV_CTL, which main() sets to the
# programs built with the tests unless they are set already.
function(qv_add_test name)
  cmake_parse_arguments(T "GUI" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE qv_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE qv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE qv_common ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} TEST_PREFIX "${T_PREFIX}" DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 120)
endfunction()
