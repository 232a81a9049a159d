/*
 * Supplies the product's identity and the paths of its files. The constructor fills the
 * descriptor; the getters pass a relative path to one of two helpers, which choose the user's
 * documents or the common application data as root and put the product's folder in between. Each
 * getter keeps its result in a function-local static, so all instances share one path, and a
 * special folder redirected after the first call no longer affects it.
 */
#include "framework/PluginProperties.h"

using Ferrox::File;
using Ferrox::String;

namespace
{
/** "<root>/Qorvane/Brevant/<relative>" for a special-folder root. */
File productFile(int rootKind, const char* relativePath)
{
    // The literal is made a String first because + cannot join two C strings.
    return File::getSpecialLocation(rootKind).getChildFile(String("Qorvane/Brevant/") + relativePath);
}

File userFile(const char* relativePath)
{
    return productFile(File::userDocumentsDirectory, relativePath);
}

File sharedFile(const char* relativePath)
{
    return productFile(File::commonApplicationDataDirectory, relativePath);
}
} // namespace

PluginProperties::PluginProperties()
    : AudioApplicationDescriptor(1)
{
    setId(fourCharacterCode("BVPL"));
    setName(String("Qorvane Brevant"));
    setDescription(String("Qorvane Brevant"));
    setCompany(String("Qorvane Sounds"));
    setVersionString(String("2.7.4"));
    setText2(String("4"));
    setNumber4(2);
    setNumber5(2);
    setFlag(false);
    setNumber3(201);
}

PluginProperties& PluginProperties::getInstance()
{
    // The language makes this initialisation thread-safe: when several threads make the first
    // call, one constructs and the others wait.
    static PluginProperties instance;
    return instance;
}

// Each folder is built once, on first use, and kept for the process.
File PluginProperties::getProgramBanksFolder() const
{
    static const File folder = userFile("Banks");
    return folder;
}

File PluginProperties::getGlobalMidiBindingsFile() const
{
    static const File file = userFile("GlobalMidiBindings.bvmb");
    return file;
}

File PluginProperties::getSettingsFile() const
{
    static const File file = userFile("Settings.json");
    return file;
}

File PluginProperties::getPackSettingsFolder() const
{
    static const File folder = userFile("Pack Settings");
    return folder;
}

File PluginProperties::getContentFolder() const
{
    static const File folder = userFile("Content");
    return folder;
}

File PluginProperties::getResourcesFolder() const
{
    static const File folder = sharedFile("Resources");
    return folder;
}

File PluginProperties::getTracesFolder() const
{
    static const File folder = sharedFile("Traces");
    return folder;
}

File PluginProperties::getUserManualFile() const
{
    static const File file = sharedFile("Manual/Qorvane Brevant User Manual.pdf");
    return file;
}

juce::File PluginProperties::getCabinetsFolder() const
{
    // This lies inside the folder of getResourcesFolder(), so the two paths have to change
    // together. The conversion to juce::File is part of the initialiser and thus also runs once.
    static const juce::File folder = sharedFile("Resources/Cabinets").toJuceFile();
    return folder;
}

juce::File PluginProperties::getTracerToneFile() const
{
    static const juce::File file = sharedFile("Audio/TracerTone.wav").toJuceFile();
    return file;
}

juce::File PluginProperties::getWhiteNoiseFile() const
{
    static const juce::File file = sharedFile("Audio/WhiteNoise.wav").toJuceFile();
    return file;
}

juce::File PluginProperties::getUserTracesFolder() const
{
    static const juce::File folder = userFile("User Traces").toJuceFile();
    return folder;
}

juce::File PluginProperties::getUserPresetsFolder() const
{
    static const juce::File folder = userFile("User Presets").toJuceFile();
    return folder;
}

juce::File PluginProperties::getTracerTracesFolder() const
{
    // A folder of its own, apart from "User Traces" and the shared "Traces".
    static const juce::File folder = userFile("Tracer Traces").toJuceFile();
    return folder;
}
