#pragma once

#include "framework/ProgrammableComponent.h"
#include "framework/SpecializedAudioProcessor.h"

namespace Ferrox
{

/** The base of every parameterised DSP block: a processor computing in T with a named parameter set.

    Parameter changes reach the block through onParameterValueChanged() of its ProgrammableComponent part as
    normalised values (already checked and clamped into 0..1); blocks read them in units with
    getParameterValueInUnits() and turn on/off parameters into setProcessingState (Active) for 0.5 and above and
    (Bypassed) below.
*/
template <typename T>
class ProgrammableSpecializedAudioProcessor : public SpecializedAudioProcessor<T>, public ProgrammableComponent
{
public:
    ProgrammableSpecializedAudioProcessor(const String& name, int parameterCount, int numInputChannels,
                                          int numOutputChannels, float sampleRate);
    ~ProgrammableSpecializedAudioProcessor() override;

    using ProgrammableComponent::getName;
};

extern template class ProgrammableSpecializedAudioProcessor<float>;
extern template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Ferrox
