# Helpers for the per-subsystem libraries, their tests and benchmarks.

# ferrox_add_library(<name> SOURCES ... [LINKS ...])
#   One static library per Source/ subsystem folder, with an alias Ferrox::<name>.
function(ferrox_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(ferrox_${name} STATIC ${ARG_SOURCES})
    add_library(Ferrox::${name} ALIAS ferrox_${name})
    target_link_libraries(ferrox_${name} PUBLIC ferrox_options ferrox_juce ${ARG_LINKS})
endfunction()

# ferrox_add_tests(<library> SOURCES ... [LINKS ...] [PROPERTIES <name> <value> ...])
#   One GoogleTest executable per library, discovered by CTest; PROPERTIES are added to each test.
function(ferrox_add_tests library)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PROPERTIES" ${ARGN})
    set(exe ferrox_${library}_tests)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ferrox_test_support ferrox_${library} ${ARG_LINKS})
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${library} ENVIRONMENT "BREVANT_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_PROPERTIES})
endfunction()

# ferrox_add_thread_tests(<library> SOURCES ... [LINKS ...])
#   Tests of hand-overs between threads: the executable ferrox_<library>_thread_tests, labelled
#   "thread" (only). It runs in every configuration, and alone under ThreadSanitizer (preset "tsan").
function(ferrox_add_thread_tests library)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(exe ferrox_${library}_thread_tests)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ferrox_test_support ferrox_${library} ${ARG_LINKS})
    add_dependencies(ferrox_thread_tests ${exe})
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS thread ENVIRONMENT "BREVANT_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# ferrox_add_benchmarks(<library> SOURCES ...)
function(ferrox_add_benchmarks library)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(exe ferrox_${library}_bench)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ferrox_${library} benchmark::benchmark_main ${ARG_LINKS})
endfunction()
