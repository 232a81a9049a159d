# Locates the project-local prefix filled by scripts/setup.sh and the Debian packages.
set(BREVANT_DEPS_DIR "${PROJECT_SOURCE_DIR}/.deps" CACHE PATH "Project-local dependency prefix")

set(_juce_config_dir "${BREVANT_DEPS_DIR}/juce/usr/lib/x86_64-linux-gnu/cmake/JUCE-8.0.6")
if(NOT EXISTS "${_juce_config_dir}/JUCEConfig.cmake")
    message(FATAL_ERROR "JUCE 8.0.6 not found in ${BREVANT_DEPS_DIR}: run scripts/setup.sh first")
endif()

# The packaged juceaide needs a newer glibc than this system has; use the older helper that
# scripts/setup.sh extracted next to it.
if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED GLOBAL)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${BREVANT_DEPS_DIR}/juceaide")
endif()
find_package(JUCE 8.0.6 EXACT CONFIG REQUIRED PATHS "${_juce_config_dir}" NO_DEFAULT_PATH)

find_package(PkgConfig REQUIRED)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
find_package(Threads REQUIRED)

if(BREVANT_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(BREVANT_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

# BLIS ships no pkg-config file on Debian; the alternatives system points libblis.so and
# cblas.h at the installed variant (blis-openmp here). BLIS runs single-threaded unless
# BLIS_NUM_THREADS or OMP_NUM_THREADS ask for more.
find_library(BLIS_LIBRARY NAMES blis REQUIRED)
find_path(BLIS_INCLUDE_DIR cblas.h REQUIRED NO_DEFAULT_PATH
    PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/blis-openmp
          /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/blis-pthread
          /usr/include/${CMAKE_LIBRARY_ARCHITECTURE}/blis-serial
          /usr/include/blis)
add_library(Ferrox::blis INTERFACE IMPORTED)
target_include_directories(Ferrox::blis SYSTEM INTERFACE "${BLIS_INCLUDE_DIR}")
target_link_libraries(Ferrox::blis INTERFACE "${BLIS_LIBRARY}")

pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
find_package(nlohmann_json 3.11 REQUIRED)

# SQLite3 Multiple Ciphers: the amalgamation scripts/setup.sh unpacks, compiled once as a C library. It is
# built optimised and without the sanitizers even in the sanitizer presets: it is third-party code, and
# instrumenting 300k lines makes every build and every query of the tests much slower.
set(_sqlite3mc_dir "${BREVANT_DEPS_DIR}/sqlite3mc")
if(NOT EXISTS "${_sqlite3mc_dir}/sqlite3.c")
    message(FATAL_ERROR "SQLite3 Multiple Ciphers not found in ${_sqlite3mc_dir}: run scripts/setup.sh first")
endif()
add_library(ferrox_sqlite3mc STATIC "${_sqlite3mc_dir}/sqlite3.c")
add_library(Ferrox::sqlite3mc ALIAS ferrox_sqlite3mc)
target_include_directories(ferrox_sqlite3mc SYSTEM PUBLIC "${_sqlite3mc_dir}")
target_compile_definitions(ferrox_sqlite3mc PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION=1
    SQLITE_DQS=0)
target_compile_options(ferrox_sqlite3mc PRIVATE -O2 -w -maes -msse4.2 -fno-sanitize=all)
target_link_libraries(ferrox_sqlite3mc PUBLIC Threads::Threads m)

# rapidfuzz-cpp: header-only, unpacked by scripts/setup.sh.
set(_rapidfuzz_include "${BREVANT_DEPS_DIR}/rapidfuzz/usr/include")
if(NOT EXISTS "${_rapidfuzz_include}/rapidfuzz/fuzz.hpp")
    message(FATAL_ERROR "rapidfuzz-cpp not found in ${_rapidfuzz_include}: run scripts/setup.sh first")
endif()
if(NOT TARGET Ferrox::rapidfuzz)
    add_library(Ferrox::rapidfuzz INTERFACE IMPORTED GLOBAL)
    target_include_directories(Ferrox::rapidfuzz SYSTEM INTERFACE "${_rapidfuzz_include}")
endif()
