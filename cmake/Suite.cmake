# Build conventions of the suite.
#
# A subsystem folder calls suite_subsystem(<deliverable> <name> ...): its sources (*.cpp, *.c in the
# folder) become the object library <deliverable>_<name>, which the deliverable's shared library
# collects; its tests/*.cpp become one test executable per subsystem.  Deliverable libraries are
# created at the end of the top-level list by suite_library(), once every folder has registered.

find_package(Threads REQUIRED)

# Compiler and linker speed-ups when present.
find_program(SUITE_CCACHE ccache)
if(SUITE_CCACHE)
  # Every clone on a machine shares one cache (scripts/build chooses its folder and size): paths
  # below the source root are hashed relative to it, and the working folder is not hashed, so a
  # fresh clone in another folder compiles nothing that another clone compiled before.  The test
  # programs share a precompiled googletest header; ccache caches such compiles only when told
  # that the header's macros and timestamps may be trusted.
  set(suite_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${SUITE_CCACHE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang's precompiled headers are named after -Xclang, where ccache does not make them relative.
    set(suite_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_SOURCE_DIR}/cmake/ccache-launcher ${SUITE_CCACHE})
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${suite_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${suite_launcher})
  # clang records the times of the headers in a precompiled header and checks them when it is
  # used; ccache takes such headers from its cache only without them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()
find_program(SUITE_MOLD mold)
if(SUITE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
# A shared library calls its own functions, not a program's copies of them. The functions of
# templates and inline functions that a library does not inline (std::string's, among others) are
# compiled into every program that uses them too; without this, the dynamic loader binds the
# library's calls to the program's copy. A test program compiled at -O0 then ran its libraries'
# string work through its own unoptimised, instrumented copies: the converter's round trips took
# twice as long as through the library's own code at -O1.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
# Every library a target links stays among the libraries it loads. Some are linked for what
# their static objects register when they are loaded (the unit converters' and the coordinate
# system components' classes, found by name at run time); g++ here links with --as-needed by
# default and dropped them from programs that name none of their functions, so a program built
# with it found no angle converter where the same program built with clang found one.
add_link_options(-Wl,--no-as-needed)
# Since a library's calls of its own functions are bound to them, the compiler may take them as
# they are written too: it inlines and specialises them across each unity file instead of
# calling every exported function through the interposable entry. And a call into another
# library (SQLite's, the C library's) goes through its address in the table the loader fills at
# start-up, without a stub between. The transformation of 100,000 points took 3 % less processor
# time with both. Set for g++, which builds the program and the benchmarks: it still reaches a
# library's exported variables through their table entries, as a program's copies of them need.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-semantic-interposition -fno-plt)
endif()

add_compile_options(-Wall -Wextra)
# clang's -Wall warns where a class's function hides its base's overloads of the same name; the
# platform's window classes do so by design (each has the Create of its own kind), and g++'s -Wall
# does not warn of it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-overloaded-virtual)
endif()
# __FILE__ (googletest's messages) names files from the source root, whichever clone compiles them.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SUITE_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz programs link the fuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Unity batches.  CMake's own batch files include each source by its absolute path, so a batch
# compiles differently in every clone and the shared compiler cache cannot serve a fresh clone.
# Ours include the sources by their path from the source root (which is on the include path) and
# are rewritten only when their list changes.  CMAKE_UNITY_BUILD chooses them; CMake's own unity
# build stays off for every target.
set(SUITE_UNITY ${CMAKE_UNITY_BUILD})
set(CMAKE_UNITY_BUILD OFF)
# A batch holds at most this many files and, once it has more than one, at most this many bytes
# of source, so that one large folder does not make one long compile at the end of the build.  At
# 64 files and 640 kB the desktop framework's application folder is one batch, in 0.79 of the CPU
# of its two (the estimator's two in about the same); at 80 files and 800 kB the road link's
# folders would be too, but their file-local names clash.
set(SUITE_UNITY_FILES 64 CACHE STRING "Most source files in a unity batch of a library")
set(SUITE_UNITY_BYTES 640000 CACHE STRING "Most bytes of source in a unity batch of a library")
# A test program's batches share googletest's, the engine's and the standard library's templates
# only within a batch: two or three batches of a program compiled as one took 0.76 to 0.89 of
# their CPU (the estimator's, the front end's, the desktop shell's, the network adjustment's, the
# road display's and road data's tests and the fuzz corpus among them).  The largest batch at
# these limits takes some 40 s, which on two cores does not hold up the build; at 80 files and
# 800 kB the road editor's tests would be one batch of some 60 s, longer than any other compile.
set(SUITE_TEST_UNITY_FILES 64 CACHE STRING "Most source files in a unity batch of a test program")
set(SUITE_TEST_UNITY_BYTES 640000 CACHE STRING "Most bytes of source in a unity batch of a test program")

function(suite_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# suite_unity_sources(<out> <name> <files> <bytes> <sources...>): the sources to compile for
# <name>: batch files in place of the sources that can share one, and the sources that cannot
# (a file with compile definitions of its own, or one outside the source root).  The batches
# are as many as the limits ask for and about equal in bytes, so that a folder just over the
# limit does not make one full batch, which would be the longest compile of the build, and one
# nearly empty.
function(suite_unity_sources out name max_files max_bytes)
  if(NOT SUITE_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result)
  set(batches)
  foreach(lang cpp c)
    # The sources of this language that go into batches, and their sizes.
    set(members)
    set(sizes)
    set(all_bytes 0)
    foreach(src IN LISTS ARGN)
      get_filename_component(ext ${src} LAST_EXT)
      if(NOT ext STREQUAL ".${lang}")
        continue()
      endif()
      get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
      get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      if(defs OR skip OR rel MATCHES "^\\.\\./")
        list(APPEND result ${src})
        continue()
      endif()
      file(SIZE ${src} size)
      list(APPEND members ${src})
      list(APPEND sizes ${size})
      math(EXPR all_bytes "${all_bytes} + ${size}")
    endforeach()
    # How many batches the limits ask for, filling each in turn...
    set(needed 0)
    set(count 0)
    set(bytes 0)
    foreach(size IN LISTS sizes)
      math(EXPR total "${bytes} + ${size}")
      if(count EQUAL 0 OR count GREATER_EQUAL max_files OR total GREATER max_bytes)
        math(EXPR needed "${needed} + 1")
        set(count 0)
        set(total ${size})
      endif()
      set(bytes ${total})
      math(EXPR count "${count} + 1")
    endforeach()
    if(needed EQUAL 0)
      continue()
    endif()
    # ...and as many batches with an equal share of the bytes each (within the same limits): a
    # batch ends where it comes nearest its share, the last one takes the rest.
    math(EXPR share "(${all_bytes} + ${needed} - 1) / ${needed}")
    set(index 0)
    set(count 0)
    set(bytes 0)
    set(content "")
    set(i 0)
    foreach(src IN LISTS members)
      list(GET sizes ${i} size)
      math(EXPR i "${i} + 1")
      math(EXPR total "${bytes} + ${size}")
      math(EXPR over "2 * ${bytes} + ${size} - 2 * ${share}")
      math(EXPR next "${index} + 1")
      set(past_share OFF)
      if(over GREATER 0 AND next LESS needed)
        set(past_share ON)
      endif()
      if(count GREATER 0 AND (count GREATER_EQUAL max_files OR total GREATER max_bytes OR past_share))
        set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.${lang})
        suite_write_if_changed(${batch} "${content}")
        list(APPEND batches ${batch})
        math(EXPR index "${index} + 1")
        set(count 0)
        set(total ${size})
        set(content "")
      endif()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      string(APPEND content "#include \"${rel}\"\n")
      set(bytes ${total})
      math(EXPR count "${count} + 1")
      set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND result ${src})
    endforeach()
    if(count GREATER 0)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.${lang})
      suite_write_if_changed(${batch} "${content}")
      list(APPEND batches ${batch})
    endif()
  endforeach()
  set(${out} ${result} ${batches} PARENT_SCOPE)
endfunction()

# suite_test_path(<out> <path> [FROM <folder>]): <path> relative to the folder a test program runs
# in (its source folder unless FROM says otherwise), so that the path compiled into the test does
# not change with the clone's folder.
function(suite_test_path out path)
  cmake_parse_arguments(S "" "FROM" "" ${ARGN})
  if(NOT S_FROM)
    set(S_FROM ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH rel ${S_FROM} ${path})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# suite_test_registers_selection_library(<test program>): the program's tests register the build's
# coordinate system selection library (testing/SelectionLibrary.h), as an installation does, and
# reach "Corvane.Vorna" through the registry; SUITE_VORNAS95_LIBRARY is the library's path from the
# folder the tests run in.
function(suite_test_registers_selection_library test)
  suite_test_path(build_dir ${CMAKE_BINARY_DIR})
  add_dependencies(${test} vornas95)
  target_compile_definitions(${test} PRIVATE
    SUITE_VORNAS95_LIBRARY="${build_dir}/$<TARGET_FILE_NAME:vornas95>")
endfunction()

# suite_test_uses_locales(<test program>): the program's tests find the locales the build makes for
# them (testing/TestLocales.h, testing/CMakeLists.txt); SUITE_TEST_LOCALES is their folder from the
# folder the tests run in.
set(SUITE_TEST_LOCALES ${CMAKE_BINARY_DIR}/testing/locales)
function(suite_test_uses_locales test)
  suite_test_path(locales ${SUITE_TEST_LOCALES})
  add_dependencies(${test} suite_test_locales)
  target_compile_definitions(${test} PRIVATE SUITE_TEST_LOCALES="${locales}")
endfunction()

# The test build compiles the libraries without optimisation (scripts/build: -O0 with SANITIZE=ON),
# which halves their compile time.  The libraries named here are compiled at -O1 there all the same:
# their tests compute much, and ran about twice as long with them at -O0, in each of the two runs
# of every test (scripts/test), for more time than their compiles save.  A subsystem is named by
# its object library (deliverable_name): the engine's strings and streams, record definitions and
# schema, which every test that opens a project runs through when it reads the schema cache, and
# which compile in seconds; the coordinate system database, which the coordinate system tests and
# every project's coordinate system go through.  Each is still compiled with both sanitizers.  With
# each test run once, the test programs whole spent 142 s more CPU in the platform layers at -O0,
# 63 s more in the engine, 41 s in the converter and 15 s in the coordinate system database, for
# 123, 13, 8 and 12 s less compile CPU; the geodetic computations (csengine_engine) saved only 2 s
# of test CPU for 9 s more compile CPU, and are compiled as the build asks.
set(SUITE_TEST_OPTIMIZED "converter;platform;kodrin_base;kodrin_records;kodrin_schema;csdb" CACHE STRING
    "Libraries and subsystems compiled at -O1 in a build whose flags ask for -O0")
string(TOUPPER "${CMAKE_BUILD_TYPE}" suite_build_type)
if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${suite_build_type}}" MATCHES "(^| )-O0( |$)")
  set(suite_unoptimized ON)
else()
  set(suite_unoptimized OFF)
endif()

# The standard headers that most of the libraries' sources include are parsed once per build, into
# a precompiled header that every object library of the suite reuses (clang only: the test build's
# compiler). In a sample of the libraries' batches that took a third off their compile CPU: each
# parsed those headers anew. A precompiled header is taken only by compiles with the same
# optimisation, so the libraries compiled at -O1 above have a second one. C sources and a folder
# with a precompiled header of its own (ui/qt) go without.
set(SUITE_STD_PCH <algorithm> <array> <cctype> <cerrno> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
    <set> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
# The platform layer's headers that most of the sources above it include (the strings, windows,
# controls, COM and database stand-ins), and the data engine's that most of its users include
# (strings, values, records, tables, the client): three of four library batches and test batches
# include the first, one of three the second, and each read them anew. A library or test program
# whose sources include a header of the data engine takes a precompiled header of all three sets,
# one whose sources include only the platform's takes the standard headers and the platform's, any
# other the standard headers alone (suite_pch_set): a source never sees the engine's names unless
# it includes some of them. The headers are named from the source root, so that the precompiled
# header's source reads the same in every clone.
set(SUITE_PLATFORM_PCH
    "platform/win/wintypes.h" "platform/win/Messages.h" "platform/win/WinUser.h"
    "platform/win/WinCtrl.h" "platform/win/Registry.h" "platform/mfc/CString.h"
    "platform/mfc/CObject.h" "platform/mfc/Prompter.h" "platform/mfc/CArray.h"
    "platform/mfc/CmdTarget.h" "platform/mfc/Wnd.h" "platform/mfc/Dialog.h"
    "platform/mfc/Controls.h" "platform/com/ComBase.h" "platform/com/Bstr.h"
    "platform/com/Variant.h" "platform/com/Unknown.h" "platform/gdi/Geometry.h"
    "platform/gdi/CDC.h" "platform/ado/Ado.h")
set(SUITE_ENGINE_PCH
    "engine/base/tString.h" "engine/base/tValueTypes.h" "engine/base/tByteBuffer.h"
    "engine/base/tTime.h" "engine/records/tRecordHandle.h" "engine/records/tSurveyFieldTypes.h"
    "engine/records/tSurveyPacketDefn.h" "engine/schema/tTableType.h"
    "engine/schema/tTableRows.h" "engine/db/tContextUser.h" "engine/db/tLumaricPublisher.h"
    "engine/db/KodrinClient.h" "engine/db/tTableQuery.h" "engine/db/tddbase.h"
    "engine/db/Kodrin.h" "engine/access/tSelectionSet.h")

# suite_pch_headers(<out> <headers...>): the headers for target_precompile_headers, for the C++
# sources only.
function(suite_pch_headers out)
  set(result)
  foreach(h IN LISTS ARGN)
    if(NOT h MATCHES "^<")
      set(h "\"${h}\"")
    endif()
    list(APPEND result "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# suite_pch_set(<out> <sources...>): "engine" when one of the C++ sources includes a header of the
# data engine, "platform" when one includes a header of the platform layer, else "std". Only the
# opening lines of each source are read, where its includes stand.
function(suite_pch_set out)
  set(set std)
  foreach(src IN LISTS ARGN)
    # (A unity batch, in the build folder, only includes the sources themselves.)
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "^${CMAKE_BINARY_DIR}/")
      continue()
    endif()
    file(READ ${src} opening LIMIT 4096)
    string(FIND "${opening}" "include \"engine/" engine)
    if(engine GREATER_EQUAL 0)
      set(set engine)
      break()
    endif()
    string(FIND "${opening}" "include \"platform/" platform)
    if(platform GREATER_EQUAL 0)
      set(set platform)
    endif()
  endforeach()
  set(${out} ${set} PARENT_SCOPE)
endfunction()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(suite_std_pch_source ${CMAKE_BINARY_DIR}/suite_std_pch.cpp)
  suite_write_if_changed(${suite_std_pch_source} "// Compiles the standard headers' precompiled header.\n")
  suite_pch_headers(suite_std_pch_headers ${SUITE_STD_PCH})
  suite_pch_headers(suite_platform_pch_headers ${SUITE_STD_PCH} ${SUITE_PLATFORM_PCH})
  suite_pch_headers(suite_engine_pch_headers ${SUITE_STD_PCH} ${SUITE_PLATFORM_PCH} ${SUITE_ENGINE_PCH})
  add_library(suite_std_pch OBJECT ${suite_std_pch_source})
  target_precompile_headers(suite_std_pch PRIVATE ${suite_std_pch_headers})
  add_library(suite_platform_pch OBJECT ${suite_std_pch_source})
  target_precompile_headers(suite_platform_pch PRIVATE ${suite_platform_pch_headers})
  add_library(suite_engine_pch OBJECT ${suite_std_pch_source})
  target_precompile_headers(suite_engine_pch PRIVATE ${suite_engine_pch_headers})
  if(suite_unoptimized)
    add_library(suite_std_pch_O1 OBJECT ${suite_std_pch_source})
    target_compile_options(suite_std_pch_O1 PRIVATE -O1 -finline-hint-functions)
    target_precompile_headers(suite_std_pch_O1 PRIVATE ${suite_std_pch_headers})
  endif()
endif()

# suite_use_std_pch(<object library> <sources...>): the library's C++ sources take the precompiled
# header that fits its optimisation and the headers they include (suite_pch_set).
function(suite_use_std_pch target)
  if(NOT TARGET suite_std_pch)
    return()
  endif()
  foreach(src IN LISTS ARGN)
    if(src MATCHES "\\.c$")
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options AND "-O1" IN_LIST options AND TARGET suite_std_pch_O1)
    target_precompile_headers(${target} REUSE_FROM suite_std_pch_O1)
  else()
    suite_pch_set(set ${ARGN})
    target_precompile_headers(${target} REUSE_FROM suite_${set}_pch)
  endif()
endfunction()

# suite_discover_tests(<test program> <gtest_discover_tests arguments...>): the program's tests for
# CTest, in one of two ways, chosen when CTest starts:
#  - each test of the program a CTest test of its own (the default), started through
#    suite_test_launch, which forks it from the program started once (testing/ForkServer.h)
#    instead of starting the program anew for every test;
#  - with SUITE_TEST_WHOLE=1 in CTest's environment (scripts/test does so for a full run), the
#    program whole, all its tests in order in one process, as one CTest test "whole.<program>":
#    a test that fails after the tests before it, and a fault when the program ends (a leak, a
#    static object destroyed too late), fail it, and each test is paid for once. Its tests'
#    results and times are written to whole-results/<program>.xml in the build folder. The
#    environment's SUITE_WHOLE_ASAN_OPTIONS, when set, are the AddressSanitizer options of these
#    runs. The programs' tests are then not listed one by one (no program is started for that).
function(suite_discover_tests target)
  cmake_parse_arguments(D "" "WORKING_DIRECTORY;DISCOVERY_MODE" "PROPERTIES" ${ARGN})
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR $<TARGET_FILE:suite_test_launch>)
  add_dependencies(${target} suite_test_launch)
  gtest_discover_tests(${target} ${ARGN})
  # gtest_discover_tests appended the script that lists the tests one by one to this folder's
  # test scripts: ours takes its place and includes it only when the tests run one by one.
  get_property(scripts DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK scripts each_script)
  # The whole run's properties: those given for the tests, its own label, time limit and cost.
  set(labels whole)
  set(properties)
  set(rest ${D_PROPERTIES})
  while(rest)
    list(POP_FRONT rest key value)
    if(key STREQUAL "LABELS")
      list(APPEND labels ${value})
    elseif(NOT key STREQUAL "TIMEOUT")
      string(APPEND properties " ${key} [==[${value}]==]")
    endif()
  endwhile()
  if(NOT D_WORKING_DIRECTORY)
    set(D_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # CTest starts the tests of most cost first; a fresh build has no times yet, and the bytes of
  # the program's test sources stand in for them, so that the long programs do not start last.
  # A full run (scripts/test) gives the programs run whole places of their own ("test"), beside
  # the walks' ("walk", testing/walkthrough).
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(bytes 0)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${source_dir}/${src})
    endif()
    if(EXISTS ${src} AND NOT IS_DIRECTORY ${src})
      file(SIZE ${src} size)
      math(EXPR bytes "${bytes} + ${size}")
    endif()
  endforeach()
  math(EXPR cost "${bytes} / 1000 + 1")
  set(name whole.${target})
  set(results ${CMAKE_BINARY_DIR}/whole-results/${target}.xml)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_whole_or_each.cmake)
  file(GENERATE OUTPUT ${script} CONTENT
"if(\"\$ENV{SUITE_TEST_WHOLE}\" STREQUAL \"1\")
  if(EXISTS [==[$<TARGET_FILE:${target}>]==])
    add_test([==[${name}]==] [==[$<TARGET_FILE:${target}>]==] --gtest_brief=1 [==[--gtest_output=xml:${results}]==])
    set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${D_WORKING_DIRECTORY}]==]${properties}
                         LABELS [==[${labels}]==] TIMEOUT 1200 COST ${cost} RESOURCE_GROUPS test:1)
    if(DEFINED ENV{SUITE_WHOLE_ASAN_OPTIONS})
      set_tests_properties([==[${name}]==] PROPERTIES
                           ENVIRONMENT_MODIFICATION \"ASAN_OPTIONS=set:\$ENV{SUITE_WHOLE_ASAN_OPTIONS}\")
    endif()
  else()
    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  endif()
else()
  include([==[${each_script}]==])
endif()
")
  list(APPEND scripts ${script})
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${scripts})
endfunction()

# The test template project (testing/TemplateProject.h) and the deliverables whose test programs
# make projects from it: those programs link only once it is written, so that they never run
# against an older one.
set(SUITE_TEMPLATE_PROJECT ${CMAKE_BINARY_DIR}/testing/template-project)
set(SUITE_TEMPLATE_PROJECT_USERS "kodrin;mossel;plavet;desktop;desktopfw;nestrow;mirfex;uiqt")

# Each deliverable's subsystem object libraries, and every deliverable known.
define_property(GLOBAL PROPERTY SUITE_LIBRARIES BRIEF_DOCS "deliverables" FULL_DOCS "deliverables")

# suite_subsystem(<deliverable> <name> [LIBS <libs...>] [TEST_LIBS <libs...>] [NO_TESTS] [OWN_PCH])
#   LIBS: what the sources need (other deliverables, system libraries); passed on to users of the
#         deliverable.  TEST_LIBS: extra libraries for the test executable only.  OWN_PCH: the
#         folder gives the object library a precompiled header of its own, in place of the
#         standard headers' one.
function(suite_subsystem deliverable name)
  cmake_parse_arguments(S "NO_TESTS;OWN_PCH" "" "LIBS;TEST_LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(APPEND srcs ${S_SOURCES})
  set(target ${deliverable}_${name})
  if(srcs)
    suite_unity_sources(srcs ${target} ${SUITE_UNITY_FILES} ${SUITE_UNITY_BYTES} ${srcs})
    # The headers are listed too, for Qt's moc, which looks for its macros in a target's files.
    file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} OBJECT ${srcs} ${hdrs})
    if((deliverable IN_LIST SUITE_TEST_OPTIMIZED OR target IN_LIST SUITE_TEST_OPTIMIZED) AND suite_unoptimized)
      # Only functions declared inline are inlined (their copies are weak, which the check of
      # reached functions, testing/reach, skips), so every call of another function stays a call
      # the check reads.  Inlining everything (-fno-inline) doubled the converter's test time.
      target_compile_options(${target} PRIVATE -O1 -finline-hint-functions)
    endif()
    if(NOT S_OWN_PCH)
      suite_use_std_pch(${target} ${srcs})
    endif()
  else()
    add_library(${target} INTERFACE)
  endif()
  if(S_LIBS)
    if(srcs)
      target_link_libraries(${target} PUBLIC ${S_LIBS})
    else()
      target_link_libraries(${target} INTERFACE ${S_LIBS})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_${deliverable}_PARTS ${target})
  get_property(known GLOBAL PROPERTY SUITE_LIBRARIES)
  if(NOT deliverable IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY SUITE_LIBRARIES ${deliverable})
  endif()

  if(SUITE_TESTS AND NOT S_NO_TESTS)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tsrcs)
      set(test test_${target})
      suite_unity_sources(tsrcs ${test} ${SUITE_TEST_UNITY_FILES} ${SUITE_TEST_UNITY_BYTES} ${tsrcs})
      add_executable(${test} ${tsrcs})
      target_link_libraries(${test} PRIVATE ${deliverable} ${S_TEST_LIBS} suite_test_main
                            GTest::gtest GTest::gmock)
      # The tests run in their subsystem's source folder (below), and find their data from there.
      suite_test_path(to_root ${CMAKE_SOURCE_DIR})
      target_compile_definitions(${test} PRIVATE
        SUITE_TEST_DATA="tests/data"
        SUITE_SOURCE_DIR="${to_root}"
        SUITE_SHARED_DATA="${to_root}/../shared/data")
      # googletest's header is most of a small test file's compile time: parse it once.  A folder
      # whose tests share further heavy headers (Qt's) lists them in SUITE_TEST_PRECOMPILE before
      # it calls suite_subsystem; its test program then has a precompiled header of its own.
      # A test program whose sources include the platform's or the data engine's headers takes
      # them precompiled with googletest's (testing/CMakeLists.txt).
      if(SUITE_TEST_PRECOMPILE)
        target_precompile_headers(${test} PRIVATE ${SUITE_TEST_PCH} ${SUITE_TEST_PRECOMPILE})
      else()
        suite_pch_set(set ${tsrcs})
        if(set STREQUAL "std" OR NOT TARGET suite_test_pch_${set})
          target_precompile_headers(${test} REUSE_FROM suite_test_main)
        else()
          target_precompile_headers(${test} REUSE_FROM suite_test_pch_${set})
        endif()
      endif()
      # Test sources are compiled without optimisation (a third of the compile time with the
      # sanitizers); the libraries they test keep the build's flags.  In a batch, g++ takes each
      # test source for a header and warns of every test of a fixture that lies in the file's
      # anonymous namespace; the batch is one translation unit, so the tests do not reach other
      # files' code through it.
      target_compile_options(${test} PRIVATE -fPIC -O0 $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
      if(deliverable IN_LIST SUITE_TEMPLATE_PROJECT_USERS)
        set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS ${SUITE_TEMPLATE_PROJECT}/qvx_v160.DBS)
      endif()
      suite_discover_tests(${test} DISCOVERY_MODE PRE_TEST
                           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                           PROPERTIES LABELS ${deliverable})
    endif()
  endif()
endfunction()

# suite_library(<deliverable> [LIBS <libs...>]): the shared library lib<deliverable>.so from the
# object libraries its folders registered.
function(suite_library deliverable)
  cmake_parse_arguments(S "" "" "LIBS" ${ARGN})
  get_property(parts GLOBAL PROPERTY SUITE_${deliverable}_PARTS)
  add_library(${deliverable} SHARED)
  target_link_libraries(${deliverable} PUBLIC ${parts} ${S_LIBS})
  set_property(GLOBAL APPEND PROPERTY SUITE_DONE_LIBRARIES ${deliverable})
endfunction()

# Creates every registered deliverable that has not been created explicitly.
function(suite_all_libraries)
  get_property(known GLOBAL PROPERTY SUITE_LIBRARIES)
  get_property(done GLOBAL PROPERTY SUITE_DONE_LIBRARIES)
  foreach(d IN LISTS known)
    if(NOT d IN_LIST done)
      suite_library(${d})
    endif()
  endforeach()
endfunction()

# The programs that take pictures of windows under a virtual screen (PICTURES below) are built
# with everything else unless SUITE_PICTURES is OFF; they are then built only when asked for by
# name. scripts/test turns them off: they are a seventh of the test build's compile time, and no
# test runs them.
option(SUITE_PICTURES "Build the picture programs with everything else" ON)

# suite_program(<name> [PICTURES] SOURCES ... LIBS ...): a program of the suite; PICTURES: one of
# the picture programs.
function(suite_program name)
  cmake_parse_arguments(S "PICTURES" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${S_SOURCES})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  if(S_PICTURES AND NOT SUITE_PICTURES)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# suite_version_info(<target> VERSION a.b.c.d FILE_VERSION "<text>"): gives a program or shared
# library its version block, in the ELF section ".corvane.version" (see platform/win/Version.h).
# A deliverable whose library is made at the end of the top-level list may be named before it
# exists: the call then runs when the top-level list is done.
function(suite_version_info target)
  cmake_parse_arguments(V "DEFERRED" "VERSION;FILE_VERSION" "" ${ARGN})
  if(NOT TARGET ${target})
    if(V_DEFERRED)
      message(FATAL_ERROR "suite_version_info: no target ${target}")
    endif()
    # A deferred call reads its arguments when it runs, so the values are written into it here.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL suite_version_info
                   [[${target}]] DEFERRED VERSION [[${V_VERSION}]] FILE_VERSION [[${V_FILE_VERSION}]])")
    return()
  endif()
  string(REPLACE "." ";" numbers "${V_VERSION}")
  list(LENGTH numbers n)
  if(NOT n EQUAL 4)
    message(FATAL_ERROR "suite_version_info(${target}): VERSION must be a.b.c.d")
  endif()
  list(JOIN numbers ", " numberList)
  string(REPLACE "\\" "\\\\" text "${V_FILE_VERSION}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(source ${CMAKE_BINARY_DIR}/version/${target}_version.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [=[
// Generated by suite_version_info: the version block of @target@.
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the version block is little-endian");

namespace suite_version_@target@ {
constexpr char kTexts[] = "FileVersion\0" "@text@\0" "ProductVersion\0" "@text@\0";
struct __attribute__((packed)) Block {
    char magic[4];
    std::uint16_t numbers[8];
    char texts[sizeof kTexts + 1];
};
}

extern const suite_version_@target@::Block suite_version_block_@target@;
[[gnu::used, gnu::section(".corvane.version")]] const suite_version_@target@::Block suite_version_block_@target@ = {
    {'C', 'V', 'V', 'I'}, {@numberList@, @numberList@},
    "FileVersion\0" "@text@\0" "ProductVersion\0" "@text@\0"};
]=] @ONLY)
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUDE ON)
endfunction()

# Run paths. Every program and shared library finds the suite's libraries from its own location,
# with no environment variable set: in the build tree the libraries lie at the top of the build
# folder, in an installed tree in lib/ beside bin/. Each ELF object carries a run path relative to
# $ORIGIN, not the build folder's absolute path, so that a copied or installed tree never reaches
# back into the build. The libraries carry "$ORIGIN" too although most of them link nothing of
# ours: libraries that the suite loads at run time by name (converters, engines, subsystem and
# component libraries) are looked for by the dynamic loader in the run path of the library that
# calls dlopen (libplatform.so's LoadLibrary), not in the program's.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(SUITE_INSTALL_BINDIR bin)
set(SUITE_INSTALL_LIBDIR lib)
set(SUITE_INSTALL_DATADIR share/corvane)

function(suite_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    suite_targets_below(more ${sub})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# suite_run_paths(): the run paths of every program and shared library of the project; called
# once every target exists.
function(suite_run_paths)
  suite_targets_below(targets ${CMAKE_SOURCE_DIR})
  file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_PREFIX}/${SUITE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${SUITE_INSTALL_LIBDIR})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(out ${t} RUNTIME_OUTPUT_DIRECTORY)
      set(install_rpath "$ORIGIN/${bin_to_lib}")
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(out ${t} LIBRARY_OUTPUT_DIRECTORY)
      set(install_rpath "$ORIGIN")
    else()
      continue()
    endif()
    if(NOT out)
      get_target_property(out ${t} BINARY_DIR)
    endif()
    file(RELATIVE_PATH to_libs ${out} ${CMAKE_BINARY_DIR})
    if(to_libs STREQUAL "")
      set(build_rpath "$ORIGIN")
    else()
      set(build_rpath "$ORIGIN/${to_libs}")
    endif()
    set_target_properties(${t} PROPERTIES BUILD_RPATH "${build_rpath}" INSTALL_RPATH "${install_rpath}")
  endforeach()
endfunction()

# suite_install(PROGRAMS <targets...>): the installed tree. The shipped programs go to bin/, every
# shared library of the deliverables (and the extra LIBRARIES named) to lib/, the resources to
# share/corvane/resources, where the programs look for them beside bin/.
function(suite_install)
  cmake_parse_arguments(S "" "" "PROGRAMS;LIBRARIES" ${ARGN})
  get_property(done GLOBAL PROPERTY SUITE_DONE_LIBRARIES)
  set(libraries ${S_LIBRARIES})
  foreach(d IN LISTS done)
    get_target_property(type ${d} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND libraries ${d})
    endif()
  endforeach()
  install(TARGETS ${S_PROGRAMS} RUNTIME DESTINATION ${SUITE_INSTALL_BINDIR})
  install(TARGETS ${libraries} LIBRARY DESTINATION ${SUITE_INSTALL_LIBDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${SUITE_INSTALL_DATADIR}/resources)
  set_property(GLOBAL PROPERTY SUITE_SHIPPED_PROGRAMS ${S_PROGRAMS})
  set_property(GLOBAL PROPERTY SUITE_SHIPPED_LIBRARIES ${libraries})
endfunction()
