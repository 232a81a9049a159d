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
