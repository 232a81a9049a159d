# Helpers for the per-subsystem libraries, their tests and benchmarks.

# ferrox_use_gui_pch(<target>)
#   Precompiles JUCE's GUI modules for a target of the GUI tier, whose sources nearly all include them. The header
#   is built once for the libraries and once for the executables (GCC refuses a precompiled header made with the
#   other position-independent setting), each in a small target of its own that carries only the definitions
#   every user has: GCC also refuses one made with a macro that the using file lacks or defines otherwise.
#   The compile cache stores precompiled headers only with the sloppiness set in the top CMakeLists.txt; GCC's
#   -fpch-preprocess keeps the header's use visible in the cache's preprocessed mode too.
function(ferrox_use_gui_pch target)
    # The shared headers' definitions and options are matched to GCC's rules; other compilers build without them.
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(owner ferrox_gui_pch_executables)
    else()
        set(owner ferrox_gui_pch_libraries)
    endif()
    if(NOT TARGET ${owner})
        add_library(${owner} OBJECT "${PROJECT_SOURCE_DIR}/cmake/GuiPrecompiledHeader.cpp")
        target_link_libraries(${owner} PRIVATE ferrox_options ferrox_juce)
        target_precompile_headers(${owner} PRIVATE
            <juce_gui_basics/juce_gui_basics.h> <juce_gui_extra/juce_gui_extra.h>)
        if(type STREQUAL "EXECUTABLE")
            # An object library compiles position-independent code for a library; the later option wins.
            target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
        endif()
        target_compile_options(${owner} PRIVATE -fpch-preprocess)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
    set_property(TARGET ${target} PROPERTY FERROX_GUI_TIER TRUE)
endfunction()

# ferrox_add_library(<name> [GUI] SOURCES ... [LINKS ...])
#   One static library per Source/ subsystem folder, with an alias Ferrox::<name>. GUI marks a library of the GUI
#   tier: it and its test executable use the GUI precompiled header.
function(ferrox_add_library name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LINKS" ${ARGN})
    add_library(ferrox_${name} STATIC ${ARG_SOURCES})
    add_library(Ferrox::${name} ALIAS ferrox_${name})
    target_link_libraries(ferrox_${name} PUBLIC ferrox_options ferrox_juce ${ARG_LINKS})
    if(ARG_GUI)
        ferrox_use_gui_pch(ferrox_${name})
    endif()
endfunction()

# ferrox_add_tests(<library> SOURCES ... [LINKS ...] [PROPERTIES <name> <value> ...] [BOTH_KERNEL_FORMS])
#   One GoogleTest executable per library, discovered by CTest; PROPERTIES are added to each test.
#   BOTH_KERNEL_FORMS discovers every test a second time, named "PlainKernels." + its name, run with the plain
#   forms of the AVX2 kernels forced (BREVANT_PLAIN_KERNELS=1), so that the fallbacks run on every machine.
#   Test names carry the row names of parameterised tests, never their printed values (NO_PRETTY_VALUES): a
#   value printed as raw bytes would put addresses and padding into the name, which then changes between runs.
function(ferrox_add_tests library)
    cmake_parse_arguments(ARG "BOTH_KERNEL_FORMS" "" "SOURCES;LINKS;PROPERTIES" ${ARGN})
    set(exe ferrox_${library}_tests)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ferrox_test_support ferrox_${library} ${ARG_LINKS})
    get_target_property(gui ferrox_${library} FERROX_GUI_TIER)
    if(gui)
        ferrox_use_gui_pch(${exe})
    endif()
    gtest_discover_tests(${exe}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${library} ENVIRONMENT "BREVANT_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_PROPERTIES})
    if(ARG_BOTH_KERNEL_FORMS)
        gtest_discover_tests(${exe}
            DISCOVERY_MODE PRE_TEST
            NO_PRETTY_VALUES
            DISCOVERY_TIMEOUT 60
            TEST_PREFIX "PlainKernels."
            PROPERTIES LABELS ${library} ENVIRONMENT "BREVANT_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                ENVIRONMENT_MODIFICATION "BREVANT_PLAIN_KERNELS=set:1" ${ARG_PROPERTIES})
    endif()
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
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS thread ENVIRONMENT "BREVANT_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# ferrox_add_benchmarks(<library> SOURCES ...)
function(ferrox_add_benchmarks library)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(exe ferrox_${library}_bench)
    add_executable(${exe} ${ARG_SOURCES})
    target_link_libraries(${exe} PRIVATE ferrox_${library} benchmark::benchmark_main ${ARG_LINKS})
    add_dependencies(ferrox_benchmarks ${exe})
endfunction()
