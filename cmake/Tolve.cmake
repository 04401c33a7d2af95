# Helpers shared by the per-folder build files.

# _tolve_sources(<out> <globs>...)
# The files matching the globs under the calling folder, leaving out every
# subfolder that holds a CMakeLists.txt of its own (that folder builds them).
function(_tolve_sources out)
  set(globs)
  foreach(g ${ARGN})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${g})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tolve_library(<name> [UNITY] [PRECOMPILE <headers>...] [DEPS <targets>...]
#               [EXCLUDE_DIRS <dirs>...] [EXCLUDE_FILES <files>...])
# A static library of every .cpp under the calling folder (subfolders that
# hold a CMakeLists.txt of their own are left to it). UNITY: compiled eight
# files to a batch (see tolve_unity). PRECOMPILE: the headers most of its
# files include, parsed once for the library (the standard library's and
# platform/values/text.h always; a library built as UNITY needs none).
function(tolve_library name)
  cmake_parse_arguments(ARG "UNITY" "" "DEPS;EXCLUDE_DIRS;EXCLUDE_FILES;PRECOMPILE" ${ARGN})
  _tolve_sources(sources *.cpp *.h)
  foreach(dir ${ARG_EXCLUDE_DIRS})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  foreach(file ${ARG_EXCLUDE_FILES})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_UNITY)
    tolve_unity(${name})
  endif()
  if(ARG_PRECOMPILE)
    tolve_precompile(${name} platform/values/text.h ${ARG_PRECOMPILE})
  endif()
endfunction()

# tolve_precompile(<target> <headers>...)
# The standard library's headers most files include and the given ones (the
# tree's as paths from its top, others as <header>) precompiled for the target.
function(tolve_precompile name)
  set(headers <algorithm> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional> <string>
              <string_view> <vector>)
  foreach(header ${ARGN})
    if(header MATCHES "^<")
      list(APPEND headers ${header})
    else()
      list(APPEND headers ${PROJECT_SOURCE_DIR}/${header})
    endif()
  endforeach()
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# tolve_unity(<target>)
# The target's files compiled together, eight to a batch, so that the headers
# they share are parsed and their templates instantiated once a batch (a third
# to a half cheaper to build). Its files keep their helpers apart by name: no
# two alike in their unnamed namespaces (aliases such as `namespace ctl = ...`
# included), none of them a base or member type of a named class.
# scripts/check-tidy.sh still checks each file on its own.
function(tolve_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# tolve_test_options(<target>)
# What every test program's own code is compiled with: the headers its files
# share (GoogleTest, the standard library's, the runtime's most included),
# precompiled once in tests/support for every test program (the flags must
# be the same everywhere, hence position-independent code in all of them).
# tolve_test() calls it; a test program made otherwise too.
function(tolve_test_options name)
  target_compile_options(${name} PRIVATE -fPIC)
  set_target_properties(${name} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tolve_test_support)
endfunction()

# tolve_test(<name> [SERVER] [UNITY] [DEPS <targets>...] [TIMEOUT <seconds>])
# One test program of every .cpp under the calling folder (subfolders that hold
# a CMakeLists.txt of their own are another program), each GoogleTest case a
# CTest test run alone (at most 300 seconds unless TIMEOUT says otherwise),
# and one more CTest test, <name>.whole, running the program whole
# with its tests in a random order (label "whole"): a test that leans on what
# another left behind, or leaves something behind, fails there. Every test
# program holds the test resource set (tests/resources). SERVER: the program
# runs whole once more with its record files on the test server
# (<name>.server, labels "whole" and "server"; tests/support's DataFolder puts
# them there, test.sh starts the server); a test that is one engine's own
# says so with GTEST_SKIP and the reason (tolve_server_run). UNITY: the
# program's files are compiled together, eight to a batch, so that the headers
# they share are parsed and their templates instantiated once a batch
# (tolve_unity).
function(tolve_test name)
  cmake_parse_arguments(ARG "SERVER;UNITY" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  _tolve_sources(sources *.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tolve_test_resources GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOLVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  tolve_test_options(${name})
  if(ARG_UNITY)
    tolve_unity(${name})
  endif()
  # Listing the tests starts the sanitized program: on a loaded machine that
  # takes longer than CTest's five seconds, which would fail the whole run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLVE_CONFIG_DIR=${CMAKE_CURRENT_BINARY_DIR}/settings"
               TIMEOUT ${ARG_TIMEOUT})
  # The seed is printed; `<name> --gtest_shuffle --gtest_random_seed=<seed>` repeats the order.
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle)
  set_tests_properties(${name}.whole PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLVE_CONFIG_DIR=${CMAKE_CURRENT_BINARY_DIR}/settings"
    TIMEOUT 1800
    LABELS whole)
  _tolve_test_cost(${name}.whole)
  if(ARG_SERVER)
    tolve_server_run(${name})
  endif()
endfunction()

# tolve_server_run(<program> [TESTS <filter>] [NAME <test>] [LABELS <labels>...])
# The one way a test program runs on the server engine: the program, whole
# and shuffled (or only the tests the GoogleTest filter names), as the CTest
# test <program>.server (or NAME), labels "whole" and "server" (and LABELS),
# with TOLVE_TEST_ENGINE=server: tests/support's DataFolder puts the record
# files on the test server TOLVE_TEST_SERVER names (test.sh starts one).
# tolve_test(... SERVER) calls it; a program not yet whole on the server
# names its tests that run there (its stations at work together and a user's
# main path), and a program that runs only there calls it alone.
function(tolve_server_run program)
  cmake_parse_arguments(ARG "" "TESTS;NAME" "LABELS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${program}.server)
  endif()
  set(filter)
  if(ARG_TESTS)
    set(filter --gtest_filter=${ARG_TESTS})
  endif()
  set(labels whole server ${ARG_LABELS})
  add_test(NAME ${ARG_NAME} COMMAND ${program} --gtest_shuffle ${filter})
  set_tests_properties(${ARG_NAME} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLVE_CONFIG_DIR=${CMAKE_CURRENT_BINARY_DIR}/settings-server;TOLVE_TEST_ENGINE=server"
    TIMEOUT 1800
    LABELS "${labels}")
  _tolve_test_cost(${ARG_NAME})
endfunction()

# A whole run's rough length (TOLVE_TEST_COSTS, tests/CMakeLists.txt) as its
# CTest COST: CTest starts the costliest first, so that a run of many jobs
# does not end with one long test running alone.
function(_tolve_test_cost test)
  foreach(entry ${TOLVE_TEST_COSTS})
    if(entry MATCHES "^${test}=([0-9]+)$")
      set_tests_properties(${test} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# tolve_embed_files(<out> <name> <folder> <globs>...)
# A C++ source, its path set in <out>, holding the files under <folder> that
# match the globs (.keep left out) as a table of resources/embedded.h, written
# by embed_files.cmake at build time: remade when a listed file changes, and
# the list re-globbed when a file comes or goes. <name> "program" makes the
# program's own table; any other a set that registers itself at start.
set(TOLVE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)
function(tolve_embed_files out name folder)
  set(globs)
  foreach(g ${ARGN})
    list(APPEND globs ${folder}/${g})
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${globs})
  list(FILTER files EXCLUDE REGEX "(^|/)\\.keep$")
  list(SORT files)
  # The list is rewritten only when it changes, so a configure alone remakes nothing.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.txt)
  list(JOIN files "\n" content)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT EXISTS ${list_file} OR NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
  endif()
  list(TRANSFORM files PREPEND ${folder}/ OUTPUT_VARIABLE inputs)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DBASE=${folder} -DOUTPUT=${source} -DNAME=${name}
            -P ${TOLVE_EMBED_SCRIPT}
    DEPENDS ${list_file} ${inputs} ${TOLVE_EMBED_SCRIPT}
    COMMENT "Embedding the ${name} resources"
    VERBATIM)
  set(${out} ${source} PARENT_SCOPE)
endfunction()

# tolve_window_names(<name> <folder>)
# An interface library <name> giving "windows/<Structure>.h" for every .win
# file in <folder>: the structure's controls by their USE labels, written by
# tolve-mkwin at build time (tools/mkwin/window_names.h). A target that links
# <name> may include them, and builds after they are written.
function(tolve_window_names name folder)
  _tolve_structure_names(${name} ${folder} win windows)
endfunction()

# tolve_report_names(<name> <folder>)
# The same for every .rpt file in <folder>: "reports/<Structure>.h", the
# report's controls and bands by their USE labels.
function(tolve_report_names name folder)
  _tolve_structure_names(${name} ${folder} rpt reports)
endfunction()

function(_tolve_structure_names name folder extension subfolder)
  file(GLOB structures CONFIGURE_DEPENDS ${folder}/*.${extension})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  # One run of the tool for the whole folder (a sanitized program's start
  # costs more than its work); it rewrites only the headers whose text
  # changes, and Ninja then rebuilds only what includes those.
  set(headers)
  set(pairs)
  foreach(structure ${structures})
    get_filename_component(stem ${structure} NAME_WE)
    set(header ${out_dir}/${subfolder}/${stem}.h)
    list(APPEND headers ${header})
    list(APPEND pairs ${structure} ${header})
  endforeach()
  if(headers)
    add_custom_command(OUTPUT ${headers}
      COMMAND tolve-mkwin ${pairs}
      DEPENDS ${structures} tolve-mkwin
      COMMENT "Naming the controls of the structures in ${folder}"
      VERBATIM)
  endif()
  add_custom_target(${name}_headers DEPENDS ${headers})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${out_dir})
  add_dependencies(${name} ${name}_headers)
endfunction()

# tolve_fuzz_test(<name> SOURCES <files>... CORPUS <folder> [RUNS n] [SECONDS s] [MAX_LEN n])
# A libFuzzer target over the given sources (compiled by clang++ with the
# fuzzer, AddressSanitizer and UBSan) and a CTest test that runs it shortly on
# its seed corpus (copied to a work folder, so the run never writes into the
# sources). Left out when clang++ is not there or TOLVE_BUILD_FUZZERS is off.
find_program(TOLVE_CLANGXX NAMES clang++ clang++-14)
function(tolve_fuzz_test name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS;SECONDS;MAX_LEN" "SOURCES" ${ARGN})
  if(NOT TOLVE_CLANGXX OR NOT TOLVE_BUILD_FUZZERS)
    return()
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 1000000)
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 5)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(sources)
  set(headers)
  foreach(source ${ARG_SOURCES})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${PROJECT_SOURCE_DIR}/${source})
    endif()
    list(APPEND sources ${source})
    get_filename_component(dir ${source} DIRECTORY)
    file(GLOB dir_headers ${dir}/*.h)
    list(APPEND headers ${dir_headers})
  endforeach()
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${bin}
    COMMAND ${TOLVE_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} ${sources} -o ${bin}
    DEPENDS ${sources} ${headers}
    COMMENT "Building the fuzz target ${name}"
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS ${bin})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}
           COMMAND ${bin} -runs=${ARG_RUNS} -max_total_time=${ARG_SECONDS} -max_len=${ARG_MAX_LEN} ${work}
                   ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
