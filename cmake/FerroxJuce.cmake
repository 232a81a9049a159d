# JUCE is compiled exactly once per build, inside the plug-in's shared-code target
# `brevant_plugin`. Everything else reaches JUCE through `ferrox_juce`, which re-exports
# that target's module definitions and include folders and links its archive.
juce_add_plugin(brevant_plugin
    PRODUCT_NAME "Qorvane Brevant"
    COMPANY_NAME "Qorvane"
    BUNDLE_ID "com.qorvane.brevant"
    PLUGIN_MANUFACTURER_CODE Qorv
    PLUGIN_CODE Brvt
    FORMATS VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_AUTO_MANIFEST FALSE
    VST3_CATEGORIES Fx Distortion)

target_compile_definitions(brevant_plugin
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_link_libraries(brevant_plugin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::ZLIB
        PkgConfig::CURL
        Threads::Threads)

# Re-export the module requirements so that libraries and tests can include JUCE headers.
target_compile_definitions(brevant_plugin INTERFACE $<TARGET_PROPERTY:brevant_plugin,COMPILE_DEFINITIONS>)
target_include_directories(brevant_plugin INTERFACE $<TARGET_PROPERTY:brevant_plugin,INCLUDE_DIRECTORIES>)

add_library(ferrox_juce INTERFACE)
add_library(Ferrox::juce ALIAS ferrox_juce)
target_link_libraries(ferrox_juce INTERFACE brevant_plugin)

# The Standalone wrapper runs the product's own application (Source/standalone) in place of JUCE's.
target_compile_definitions(brevant_plugin_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# JUCE's VST3 hosting, for the plug-in validator (tools/plugin_validator): compiled into the audio-processors
# module's source only, so nothing else recompiles; the wrappers must see it too, since they then take the
# VST3 SDK's sources from that module instead of compiling them again.
# The VST3 SDK's VST 2 persistence code compiled with it spells four-character codes as multi-character
# constants, which GCC warns about; the SDK is not ours to change, so that warning is off for this file only.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    TARGET_DIRECTORY brevant_plugin PROPERTIES COMPILE_DEFINITIONS JUCE_PLUGINHOST_VST3=1
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-multichar>)
foreach(wrapper brevant_plugin_VST3 brevant_plugin_Standalone)
    target_compile_definitions(${wrapper} PRIVATE JUCE_PLUGINHOST_VST3=1)
endforeach()
