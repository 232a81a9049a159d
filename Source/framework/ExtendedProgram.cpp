/*
 * Passes a preset's bank and program names to a processor that implements PackPresetLoader; a null
 * processor is ignored too.
 */
#include "framework/ExtendedProgram.h"

#include "framework/PackPresetLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

void ExtendedProgram::load(juce::AudioProcessor* processor)
{
    if (auto* loader = dynamic_cast<PackPresetLoader*>(processor))
        (void)loader->loadPackPreset(Ferrox::String(bankName), Ferrox::String(programName), false, true);
}
