# The product's shared data, read from "<common data>/Qorvane/Brevant/": the theme archive (Resources/Brevant.rsc,
# committed), the core pack in the system profiles folder (Traces/Brevant Core Vol 01.*) and the internal cabinets
# (Resources/Cabinets/*.bvc), both committed and written by tools/generate_core_pack.py, the user manual
# (Manual/Qorvane Brevant User Manual.pdf, committed and written by tools/generate_user_manual.py), and the Tracer's
# reference recordings (Audio/TracerTone.wav and Audio/WhiteNoise.wav, written at build time by
# tools/generate_reference_audio.py; 28 MB, so they are not kept in the tree).
#
# Target brevant_shared_data lays the folder out under ${BREVANT_SHARED_DATA_DIR}; the install component
# "shared_data" copies it into a product data folder:
#   cmake --install <build> --component shared_data --prefix "<common data>/Qorvane/Brevant"

# The generators need numpy and scipy, which setup installs for the system interpreter; a python3 found earlier on
# PATH (a version manager's shim) may lack them.
find_program(FERROX_GENERATOR_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT FERROX_GENERATOR_PYTHON)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    set(FERROX_GENERATOR_PYTHON "${Python3_EXECUTABLE}" CACHE FILEPATH "Python interpreter of the generators" FORCE)
endif()

set(BREVANT_SHARED_DATA_DIR "${PROJECT_BINARY_DIR}/shared_data")
set(brevant_reference_audio
    "${BREVANT_SHARED_DATA_DIR}/Audio/TracerTone.wav"
    "${BREVANT_SHARED_DATA_DIR}/Audio/WhiteNoise.wav")

add_custom_command(OUTPUT ${brevant_reference_audio}
    COMMAND ${FERROX_GENERATOR_PYTHON} "${PROJECT_SOURCE_DIR}/tools/generate_reference_audio.py"
            --out-dir "${BREVANT_SHARED_DATA_DIR}"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/generate_reference_audio.py"
    COMMENT "Generating the Tracer's reference recordings"
    VERBATIM)

add_custom_command(OUTPUT "${BREVANT_SHARED_DATA_DIR}/Resources/Brevant.rsc"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/Brevant.rsc"
            "${BREVANT_SHARED_DATA_DIR}/Resources/Brevant.rsc"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/Brevant.rsc"
    VERBATIM)

set(brevant_core_pack_files
    "Traces/Brevant Core Vol 01.bvt" "Traces/Brevant Core Vol 01.bvi" "Traces/Brevant Core Vol 01.bvidx"
    "Traces/Brevant Core Vol 01.bvpn")
set(brevant_cabinet_files "Cabinets/4x12 Brit 1960A - Dyn 57.bvc" "Cabinets/4x12 Brit 1960A - Rib 121.bvc")
set(brevant_manual_files "Manual/Qorvane Brevant User Manual.pdf")
set(brevant_content_outputs)
foreach(file IN LISTS brevant_core_pack_files brevant_cabinet_files brevant_manual_files)
    # The pack goes to the system profiles folder "Traces", the cabinets below "Resources", the manual to "Manual".
    if(file MATCHES "^Cabinets/")
        set(target "${BREVANT_SHARED_DATA_DIR}/Resources/${file}")
    else()
        set(target "${BREVANT_SHARED_DATA_DIR}/${file}")
    endif()
    add_custom_command(OUTPUT "${target}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/${file}" "${target}"
        DEPENDS "${PROJECT_SOURCE_DIR}/resources/${file}"
        VERBATIM)
    list(APPEND brevant_content_outputs "${target}")
endforeach()

# The WebGPU library the Tracer trains on (and its licence), from the dependency prefix, in "WebGPU/".
set(brevant_webgpu_files
    "${BREVANT_SHARED_DATA_DIR}/WebGPU/libwebgpu_wrapper.so"
    "${BREVANT_SHARED_DATA_DIR}/WebGPU/LICENSE")
add_custom_command(OUTPUT ${brevant_webgpu_files}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${BREVANT_DEPS_DIR}/webgpu/libwebgpu_wrapper.so"
            "${BREVANT_DEPS_DIR}/webgpu/LICENSE" "${BREVANT_SHARED_DATA_DIR}/WebGPU/"
    DEPENDS "${BREVANT_DEPS_DIR}/webgpu/libwebgpu_wrapper.so" "${BREVANT_DEPS_DIR}/webgpu/LICENSE"
    VERBATIM)

add_custom_target(brevant_shared_data ALL
    DEPENDS ${brevant_reference_audio} "${BREVANT_SHARED_DATA_DIR}/Resources/Brevant.rsc" ${brevant_content_outputs}
            ${brevant_webgpu_files})

install(DIRECTORY "${BREVANT_SHARED_DATA_DIR}/" DESTINATION . COMPONENT shared_data EXCLUDE_FROM_ALL)
