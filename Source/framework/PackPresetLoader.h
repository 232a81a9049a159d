#pragma once

#include "core/FerroxResult.h"
#include "core/FerroxString.h"

/** The product processor's entry for loading a preset of a pack: found by pack name ("Pack not found"), then by
    preset name in the pack's bank ("Preset not found in selected Pack"). Message thread. */
class PackPresetLoader
{
public:
    virtual ~PackPresetLoader() = default;
    virtual Ferrox::Result loadPackPreset(const Ferrox::String& packName, const Ferrox::String& presetName,
                                          bool keepTraceMetadata, bool notifyHost) = 0;
};
