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

/** What every processor's construction runs to put the product's look-and-feel in place (as the default, in the
    stored theme); installed by the deliverables beside the editor factory. */
using AppearanceSetup = void (*)();

inline AppearanceSetup& installedAppearance() noexcept
{
    static AppearanceSetup setup = nullptr;
    return setup;
}

inline bool installAppearance(AppearanceSetup setup) noexcept
{
    installedAppearance() = setup;
    return true;
}
} // namespace EditorFactory
