#pragma once

#include "framework/ArtistPackInterface.h"

/** One preset of a pack: the names of its bank (the pack) and of the program. Owned by whoever asked for the
    presets. */
class ExtendedProgram : public ArtistPackInterface::PresetInterface
{
public:
    ExtendedProgram(std::string packBankName, std::string presetName)
        : bankName(std::move(packBankName))
        , programName(std::move(presetName))
    {
    }

    [[nodiscard]] std::string getName() const override { return programName; }
    [[nodiscard]] const std::string& getBankName() const noexcept { return bankName; }

    /** Asks a processor that loads pack presets (PackPresetLoader) for this one, keeping no trace metadata and
        notifying the host; a failure of the load is not reported here. Other processors are ignored. */
    void load(juce::AudioProcessor* processor) override;

private:
    std::string bankName;
    std::string programName;
};
