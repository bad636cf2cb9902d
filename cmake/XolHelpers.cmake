# Helpers shared by every folder of the project.
#
#   xol_add_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [QT])
#     A static library. Include roots: the repository's libs/base, libs/gl, libs/process,
#     libs/reconstruction, libs and app/src, so code includes headers as
#     "Utils/Logger.h", "Geometry/Plane.h", "OpenGL/...", "e57/...".
#     QT turns on AUTOMOC (and AUTORCC/AUTOUIC) for this target.
#
#   xol_add_tests(<target> SOURCES ... [LIBS ...] [QT])
#     A GoogleTest executable with the shared test entry, discovered into CTest. Every test
#     runs with HOME and XDG_* pointing into the build tree (set by the entry before any
#     test), so no test touches the user's real settings; TESSAREL_TESTDATA and the define
#     XOL_TESTDATA_DIR point at the shared third-party test files.
#
#   xol_add_bench(<target> SOURCES ... [LIBS ...])
#     A Google Benchmark executable; built with the project, never run by the tests.
#
#   Libraries, test and benchmark executables are unity builds: their sources are compiled
#   in batches of XOL_UNITY_BATCH_SIZE files, so GoogleTest, Qt and mesh headers are parsed
#   once per batch instead of once per file. Names at file scope (static functions and
#   constants, anonymous-namespace helpers and fixtures) must therefore be unique within one
#   library folder and within its tests/ (and bench/), and a .cpp file must not leave behind
#   what would change the next file of its batch: using-directives of namespaces that hold
#   names the other files use (a namespace called "testing" inside Xol makes GoogleTest's
#   "testing::" ambiguous), or macros. A file that cannot share a batch sets
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
#   -DXOL_UNITY_BUILD=OFF compiles every file on its own again.

set(XOL_INCLUDE_ROOTS
    ${CMAKE_SOURCE_DIR}/libs/base
    ${CMAKE_SOURCE_DIR}/libs/gl
    ${CMAKE_SOURCE_DIR}/libs/process
    ${CMAKE_SOURCE_DIR}/libs/reconstruction
    ${CMAKE_SOURCE_DIR}/libs
    ${CMAKE_SOURCE_DIR}/app/src)

option(XOL_UNITY_BUILD "Compile library, test and benchmark sources in unity batches" ON)
set(XOL_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch of a library, test or benchmark target")

# Turns a library, test or benchmark target into a unity build (see above).
function(xol_unity_target target)
  if(XOL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${XOL_UNITY_BATCH_SIZE})
  endif()
endfunction()

get_filename_component(XOL_TESTDATA_DIR ${CMAKE_SOURCE_DIR}/../shared/testdata ABSOLUTE)
set(XOL_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)

# Our own libraries a target names (Xol...) must exist once every folder is read: a misspelt or
# missing name stops the configuration instead of being dropped. The check runs at the end of the
# top-level CMakeLists.txt, so a folder may name a neighbour that is defined after it.
function(xol_checked_targets out)
  set(result)
  foreach(lib ${ARGN})
    if(lib MATCHES "^Xol[A-Za-z0-9]+$")
      set_property(GLOBAL APPEND PROPERTY XOL_NAMED_TARGETS "${lib}@${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    list(APPEND result ${lib})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(xol_check_named_targets)
  get_property(named GLOBAL PROPERTY XOL_NAMED_TARGETS)
  set(missing)
  foreach(entry ${named})
    string(REPLACE "@" ";" parts "${entry}")
    list(GET parts 0 lib)
    list(GET parts 1 folder)
    if(NOT TARGET ${lib})
      file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${folder})
      list(APPEND missing "${lib} (named in ${where}/CMakeLists.txt)")
    endif()
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "Libraries that no folder defines:\n  ${text}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL xol_check_named_targets)

function(xol_add_library target)
  cmake_parse_arguments(A "QT" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  xol_checked_targets(A_PUBLIC_LIBS ${A_PUBLIC_LIBS})
  xol_checked_targets(A_PRIVATE_LIBS ${A_PRIVATE_LIBS})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${XOL_INCLUDE_ROOTS})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
  endif()
  xol_unity_target(${target})
endfunction()

# The shared entry of every test executable (isolated HOME and XDG folders).
add_library(XolTestMain STATIC ${CMAKE_CURRENT_LIST_DIR}/XolTestMain.cpp)
# Qt's message handler fails a test on connection warnings; only the entry itself uses Qt here.
target_link_libraries(XolTestMain PUBLIC GTest::gtest PRIVATE Qt6::Core)
target_compile_definitions(XolTestMain PRIVATE XOL_TEST_HOME="${XOL_TEST_HOME}"
                           XOL_TESTDATA_DIR="${XOL_TESTDATA_DIR}")

function(xol_add_tests target)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
  xol_checked_targets(A_LIBS ${A_LIBS})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${XOL_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS} XolTestMain GTest::gmock)
  target_compile_definitions(${target} PRIVATE XOL_TESTDATA_DIR="${XOL_TESTDATA_DIR}")
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  xol_unity_target(${target})
  include(GoogleTest)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_PREFIX "${target}.")
endfunction()

function(xol_add_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  xol_checked_targets(A_LIBS ${A_LIBS})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${XOL_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark_main)
  xol_unity_target(${target})
endfunction()

#   xol_folder_library(<target> [QT] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [TEST_LIBS ...])
#     The usual shape of a folder: every *.cpp/*.h in the folder makes the library
#     <target>, every tests/*.cpp one test executable <target>Tests, every bench/*.cpp one
#     benchmark executable <target>Bench. New files are picked up on the next build.
function(xol_folder_library target)
  cmake_parse_arguments(A "QT" "" "PUBLIC_LIBS;PRIVATE_LIBS;TEST_LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT src AND NOT A_EXTRA_SOURCES)
    return()   # a folder whose first sources have not been written yet
  endif()
  set(qt)
  if(A_QT)
    set(qt QT)
  endif()
  xol_add_library(${target} ${qt} SOURCES ${src} ${A_EXTRA_SOURCES}
                  PUBLIC_LIBS ${A_PUBLIC_LIBS} PRIVATE_LIBS ${A_PRIVATE_LIBS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(tests)
    xol_add_tests(${target}Tests ${qt} SOURCES ${tests} LIBS ${target} ${A_TEST_LIBS})
  endif()
  file(GLOB bench CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(bench)
    xol_add_bench(${target}Bench SOURCES ${bench} LIBS ${target} ${A_TEST_LIBS})
  endif()
endfunction()
