#pragma once

#include "framework/ParametricComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace Ferrox
{

/** A JUCE host parameter (juce::AudioParameterFloat or juce::AudioParameterChoice) that reports itself as a
    meta parameter, i.e. one that changes other parameters; constructed with P's own constructors. */
template <typename P>
class ParametricComponent::MetaParameter : public P
{
public:
    template <typename... Args>
    explicit MetaParameter(Args&&... args)
        : P(std::forward<Args>(args)...)
    {
    }

    [[nodiscard]] bool isMetaParameter() const override { return true; }
};

} // namespace Ferrox
