# SPDX-License-Identifier: GPL-3.0-or-later
# Shared warning set, the checking build's instrumentation and the one-line test helper.

option(LUMIKON_SANITIZE "Build every target with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LUMIKON_FUZZ "Instrument the libraries for libFuzzer and build the targets of fuzz/ (Clang only)" OFF)
if(LUMIKON_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LUMIKON_FUZZ needs Clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# lumikon_instrument(target): the sanitizer and fuzzing-coverage flags of this build for one
# target. Every undefined-behaviour finding ends the program, so a test cannot pass over one. A
# static library hands the sanitizers' link flags on to whatever links it, so no executable can
# miss their run-time libraries.
function(lumikon_instrument target)
  set(compile_flags "")
  set(link_flags "")
  if(LUMIKON_SANITIZE)
    # Line tables only: the reports name file and line at little cost in build time.
    list(APPEND compile_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                              -gline-tables-only)
    list(APPEND link_flags -fsanitize=address,undefined)
  endif()
  if(LUMIKON_FUZZ)
    list(APPEND compile_flags -fsanitize=fuzzer-no-link)
  endif()
  target_compile_options(${target} PRIVATE ${compile_flags})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} INTERFACE ${link_flags})
  else()
    target_link_options(${target} PRIVATE ${link_flags})
  endif()
endfunction()

function(lumikon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# lumikon_library(name SOURCES ... LIBS ...): one static library of a subsystem folder.
function(lumikon_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  lumikon_warnings(${name})
  lumikon_instrument(${name})
endfunction()

# lumikon_add_test(name LIBS ... [WIDGETS]): builds tests/<folder>/<name>.cpp into a GoogleTest
# program with a Qt application object and registers it with CTest. WIDGETS gives it a
# QApplication (widget tests) instead of a QGuiApplication; all tests run on the offscreen platform.
function(lumikon_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE lumikon_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE lumikon_test_main_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LUMIKON_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMIKON_BINARY_DIR="${CMAKE_BINARY_DIR}")
  lumikon_warnings(${name})
  lumikon_instrument(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Labelled by the folder it tests, so `ctest -L imaging` runs one library's tests.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 600 LABELS ${folder})
endfunction()
