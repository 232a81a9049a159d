# The deliverables: `Qorvane Brevant` (Standalone) and `Qorvane Brevant.vst3`, both wrappers
# of the one shared-code target, linked to the audio processor library, which provides
# createPluginFilter. Only the Standalone links the standalone application (window, holder, settings dialog).
target_link_libraries(brevant_plugin_Standalone PRIVATE ferrox_standalone)
foreach(wrapper brevant_plugin_VST3 brevant_plugin_Standalone)
    target_link_libraries(${wrapper} PRIVATE ferrox_processor)
    # The main editor reaches createEditor through the processor's editor factory, installed here; the
    # installation also builds the tracer view over the real tracing manager.
    target_sources(${wrapper} PRIVATE "${PROJECT_SOURCE_DIR}/Source/editor/shell/EditorInstallation.cpp")
    target_link_libraries(${wrapper} PRIVATE ferrox_editor_shell ferrox_neural_tracer_view)
    # The processor's Tracer workflow is the real tracing manager, installed here.
    target_sources(${wrapper} PRIVATE "${PROJECT_SOURCE_DIR}/Source/neural_tracer/TracerInstallation.cpp")
    target_link_libraries(${wrapper} PRIVATE ferrox_neural_tracer)
    # The processor reaches the real online services (account session, usage reports, configuration sync)
    # through its online factory, installed here; tests and tools keep the offline stand-in.
    target_sources(${wrapper} PRIVATE "${PROJECT_SOURCE_DIR}/Source/online/ui/OnlineServicesInstallation.cpp")
    target_link_libraries(${wrapper} PRIVATE ferrox_online_ui)
    # A wrapper compiles only JUCE's plug-in client sources (and the VST3 SDK's); their warnings are
    # JUCE's own, including the per-format JucePlugin_Build_* values it defines over the shared code's.
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${wrapper} PRIVATE -w)
    endif()
endforeach()

if(BREVANT_AAX)
    message(FATAL_ERROR "Brevant: the AAX SDK is not available on this platform; configure with BREVANT_AAX=OFF")
else()
    message(STATUS "Brevant: AAX deliverable is off (no AAX SDK on this platform)")
endif()
