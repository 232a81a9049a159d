#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class BrevantProfilerAudioProcessor;

/** The seam through which createEditor() reaches the product's editor without the processor library linking
    it: a deliverable installs a factory at static initialisation; a null factory, or one that answers null,
    leaves the processor's plain stand-in editor. @messageThread */
namespace EditorFactory
{
using Function = juce::AudioProcessorEditor* (*)(BrevantProfilerAudioProcessor&);

inline Function& installed() noexcept
{
    static Function factory = nullptr;
    return factory;
}

inline bool install(Function factory) noexcept
{
    installed() = factory;
    return true;
}
} // namespace EditorFactory
