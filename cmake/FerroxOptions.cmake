# ferrox_options: the flags every in-house target compiles with.
add_library(ferrox_options INTERFACE)
add_library(Ferrox::options ALIAS ferrox_options)

target_compile_features(ferrox_options INTERFACE cxx_std_20)
target_include_directories(ferrox_options INTERFACE "${PROJECT_SOURCE_DIR}/Source")
target_compile_options(ferrox_options INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wnon-virtual-dtor -Wno-missing-field-initializers>)
# The builds CI makes turn our warnings into errors; JUCE's module sources, compiled in the shared-code target
# without these options, are not ours to fix (the Release build's log is checked for those).
if(BREVANT_WARNINGS_AS_ERRORS)
    target_compile_options(ferrox_options INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()

if(BREVANT_SANITIZE AND BREVANT_SANITIZE_THREAD)
    message(FATAL_ERROR "BREVANT_SANITIZE and BREVANT_SANITIZE_THREAD cannot be combined")
endif()

if(BREVANT_SANITIZE)
    # Applied to every target (JUCE included) so that containers and allocators agree.
    set(FERROX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${FERROX_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
    # Every test executable links the whole product, and instrumented it is several hundred megabytes, a quarter
    # of it position-independent relocations: executables are linked at a fixed address and every binary's debug
    # sections compressed, which keeps a sanitizer build within a few tens of gigabytes.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wl,--compress-debug-sections=zlib>)
endif()

if(BREVANT_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BREVANT_FUZZ needs clang (libFuzzer); use the preset \"fuzz\"")
    endif()
    # Coverage feedback for libFuzzer in every target; only the fuzz targets link its main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(BREVANT_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    # GCC warns at every std::atomic_thread_fence that ThreadSanitizer does not model fences: a limit of the tool,
    # not a fault of the code (the fences order the lock-free hand-overs that the TSan tests exercise).
    target_compile_options(ferrox_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
endif()
