# Common compile settings and the helpers every folder uses to declare its targets.
include_guard(GLOBAL)
include(GenerateExportHeader)

set(TZ_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch/TzPch.h)
set(TZ_TEST_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/pch/TzTestPch.h)
set(TZ_PCH_ANCHOR ${CMAKE_CURRENT_LIST_DIR}/pch/PchAnchor.cpp)

# Warnings as errors and, in the test build, sanitizers: applied to every target of ours.
function(tz_apply_common_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports std::string copies inside libstdc++ as out of bounds once it
  # inlines them at -O2/-O3 (its known false positives); they say nothing of our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  # Nothing of ours is meant to be replaced by another library's function of
  # the same name: calls inside a library may then be inlined and bound
  # directly, as they are in a program.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/exports)
  if(TZ_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The precompiled header is made once per kind of target that compiles alike,
# and the targets of a kind reuse it: one per target cost about ten seconds
# of the sanitised build each. Kinds: "library" (position-independent code:
# shared and static libraries), "program" (executables), "test" (the test
# drivers, unoptimised and without the undefined-behaviour checks). A target
# whose flags stopped matching its kind's fails to build (-Winvalid-pch is an
# error), so a mismatch cannot pass unnoticed.
function(tz_use_pch target kind)
  set(owner tz_pch_${kind})
  if(NOT TARGET ${owner})
    if(kind STREQUAL "library")
      add_library(${owner} OBJECT ${TZ_PCH_ANCHOR})
    else()
      add_executable(${owner} ${TZ_PCH_ANCHOR})
    endif()
    tz_apply_common_options(${owner})
    target_link_libraries(${owner} PRIVATE Qt6::Core)
    if(kind STREQUAL "test")
      tz_apply_test_driver_options(${owner})
      # The framework's header is parsed once for all drivers (about a second
      # each); linking it gives the header the drivers' own definitions.
      target_link_libraries(${owner} PRIVATE GTest::gtest)
      target_precompile_headers(${owner} PRIVATE ${TZ_TEST_PCH_HEADER})
    else()
      target_precompile_headers(${owner} PRIVATE ${TZ_PCH_HEADER})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# A shared library of the system; its export header lands in <build>/exports/<name>_export.h.
function(tz_add_shared_library name)
  add_library(${name} SHARED)
  tz_apply_common_options(${name})
  generate_export_header(${name} EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/exports/${name}_export.h)
  tz_use_pch(${name} library)
endfunction()

function(tz_add_program name)
  add_executable(${name} ${ARGN})
  tz_apply_common_options(${name})
  tz_use_pch(${name} program)
endfunction()

# What the test drivers compile with beyond the common options.
function(tz_apply_test_driver_options target)
  # The test drivers are most of the build: unoptimised they compile in about
  # half the time, and the libraries they drive keep their optimisation.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  # The undefined-behaviour checks stay on the code under test (libraries,
  # programs, simulated scale); in the drivers themselves they cost a third
  # of their compile time and would only check the assertions. The address
  # checks stay on everywhere, but for the scopes of the drivers' own
  # temporaries: every assertion makes several, and watching them cost a
  # fifth of a suite's compile time.
  if(TZ_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
  endif()
endfunction()

# Compiles a target's sources in batches of up to eight files of one folder
# (a unity build): Qt's and our templates are then instantiated once per batch
# instead of once per file, which takes about half off a library's compile
# time and two thirds off a test suite's. A file's own helpers (anonymous
# namespace, static) must have names that no other file of its folder uses,
# a file-scope "using namespace" reaches the files after it in the batch, and
# a macro it defines must be undefined at its end; a file listed under ALONE
# is compiled on its own. SOURCES defaults to the target's sources, so a
# library filled from several folders is batched once all have added theirs.
# SIZE (default 8) is the most files a batch takes.
function(tz_unity_batches target)
  cmake_parse_arguments(ARG "" "SIZE" "SOURCES;ALONE" ${ARGN})
  if(NOT ARG_SIZE)
    set(ARG_SIZE 8)
  endif()
  if(NOT ARG_SOURCES)
    get_target_property(ARG_SOURCES ${target} SOURCES)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(file ${source} NAME)
    if(NOT source MATCHES "\\.cpp$" OR file IN_LIST ARG_ALONE)
      continue()
    endif()
    get_filename_component(folder ${source} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${ARG_SIZE}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()

# One GoogleTest executable per source folder, run by ctest in shards: a
# process per test case spent most of a run starting processes (sanitizers,
# Qt), so each shard runs its share of the cases in one process. A failing
# shard's output names the cases that failed.
set(TZ_TEST_SHARDS 4 CACHE STRING "Processes each test executable is split into")
# The suites whose shards compute longest: a run without earlier timings
# starts them first, so that none of them is left running alone at the end.
set(TZ_LONG_TEST_SUITES convert_tests app_road_tests app_designers_label_tests app_editors_product_tests
    app_shell_tests app_editors_system_tests servicetool_tests)
function(tz_add_test_suite name)
  cmake_parse_arguments(ARG "UNITY;WITHOUT_CORE" "" "SOURCES;LIBS;UNITY_ALONE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tz_apply_common_options(${name})
  tz_apply_test_driver_options(${name})
  tz_use_pch(${name} test)
  # A suite of many files compiles them in batches (UNITY_ALONE: on their own).
  # Unoptimised drivers spend most of a batch parsing and instantiating what
  # their files share, so their batches are twice a library's.
  if(ARG_UNITY)
    tz_unity_batches(${name} SIZE 16 SOURCES ${ARG_SOURCES} ALONE ${ARG_UNITY_ALONE})
  endif()
  # Suites test the system's libraries on tz418L1, except those that say
  # WITHOUT_CORE (the service tool's).
  if(NOT ARG_WITHOUT_CORE)
    target_link_libraries(${name} PRIVATE tz418L1)
  endif()
  target_link_libraries(${name} PRIVATE tztestsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
  math(EXPR last "${TZ_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index} COMMAND ${name})
    set_tests_properties(${name}.shard${index} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;GTEST_TOTAL_SHARDS=${TZ_TEST_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900)
    if(name IN_LIST TZ_LONG_TEST_SUITES)
      set_tests_properties(${name}.shard${index} PROPERTIES COST 100)
    endif()
  endforeach()
endfunction()

# A suite's cases that scan with discovery on the programs' own port (23452,
# loopback broadcast) leave its shards for one ctest of their own, which never
# runs beside another such: each would see the other's simulated scales.
function(tz_own_discovery_port_cases name filter)
  math(EXPR last "${TZ_TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    set_property(TEST ${name}.shard${index} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${filter}")
  endforeach()
  add_test(NAME ${name}.discovery COMMAND ${name} --gtest_filter=${filter})
  set_tests_properties(${name}.discovery PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    RESOURCE_LOCK tz_discovery_port_23452
    TIMEOUT 900)
endfunction()
