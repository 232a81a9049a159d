#pragma once

#include "framework/AudioApplicationDescriptor.h"

#include <juce_core/juce_core.h>

/** The product's descriptor: "Qorvane Brevant" 2.7.4 by "Qorvane Sounds", with every folder, file and file kind
    that the product's managers, browsers and settings use.

    User data lives under the user's documents folder ("<documents>/Qorvane/Brevant/..."); shared data (resources,
    traces, cabinets, manual, tracer audio) under the common application-data folder
    ("<common data>/Qorvane/Brevant/..."), which outside Windows is a per-user data root. Both follow the
    environment redirections of the special folders. Each folder is fixed for the process on first use; the
    folders are not created here.

    One instance serves the process (getInstance); it may be read from any thread.
*/
class PluginProperties : public Ferrox::AudioApplicationDescriptor
{
public:
    PluginProperties();

    /** The process-wide instance, made on first use. */
    [[nodiscard]] static PluginProperties& getInstance();

    [[nodiscard]] Ferrox::File getProgramBanksFolder() const override;

    [[nodiscard]] Ferrox::File getGlobalMidiBindingsFile() const;
    [[nodiscard]] Ferrox::File getSettingsFile() const;
    [[nodiscard]] Ferrox::File getPackSettingsFolder() const;
    [[nodiscard]] Ferrox::File getContentFolder() const;
    [[nodiscard]] Ferrox::File getResourcesFolder() const;
    [[nodiscard]] Ferrox::File getTracesFolder() const;
    [[nodiscard]] Ferrox::File getUserManualFile() const;
    [[nodiscard]] juce::File getCabinetsFolder() const;
    [[nodiscard]] juce::File getTracerToneFile() const;
    [[nodiscard]] juce::File getWhiteNoiseFile() const;
    [[nodiscard]] juce::File getUserTracesFolder() const;
    [[nodiscard]] juce::File getUserPresetsFolder() const;
    [[nodiscard]] juce::File getTracerTracesFolder() const;

    [[nodiscard]] juce::String getProductFolderName() const { return "Brevant"; }
    [[nodiscard]] juce::String getDefaultPackName() const { return "Brevant Core Vol 01"; }
    [[nodiscard]] juce::String getProductWebPage() const { return "https://www.qorvane.example/brevant"; }
    [[nodiscard]] Ferrox::String getMidiBindingsFileExtension() const { return Ferrox::String("bvmb"); }
    [[nodiscard]] juce::String getUserPresetFileExtension() const { return "bvup"; }
    [[nodiscard]] juce::String getTraceFileExtension() const { return "qrvtrc"; }
    [[nodiscard]] juce::String getCabinetFileExtension() const { return "bvc"; }
    [[nodiscard]] Ferrox::String getPackSettingsFileExtension() const { return Ferrox::String("bvps"); }
    [[nodiscard]] Ferrox::String getPackFileExtension() const { return Ferrox::String("bvt"); }
    [[nodiscard]] Ferrox::String getPackIndexFileExtension() const { return Ferrox::String("bvidx"); }
    [[nodiscard]] Ferrox::String getPackPresetsFileExtension() const { return Ferrox::String("bvp"); }
    [[nodiscard]] Ferrox::String getPackNameFileExtension() const { return Ferrox::String("bvpn"); }
    [[nodiscard]] Ferrox::String getPackInfoFileExtension() const { return Ferrox::String("bvi"); }
    [[nodiscard]] Ferrox::String getPackExtraFileExtension() const { return Ferrox::String("bvl"); }
    [[nodiscard]] Ferrox::String getResourceFileExtension() const { return Ferrox::String("rsc"); }
};
