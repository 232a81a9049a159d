/*
 * Joins the two halves of a parameterised block: the constructor passes the channel counts and
 * rate to the audio base, and the name and parameter count to the component base.
 */
#include "framework/ProgrammableSpecializedAudioProcessor.h"

namespace Ferrox
{

template <typename T>
ProgrammableSpecializedAudioProcessor<T>::ProgrammableSpecializedAudioProcessor(const String& componentName,
                                                                                int parameterCount, int numInputs,
                                                                                int numOutputs, float rate)
    : SpecializedAudioProcessor<T>(numInputs, numOutputs, rate)
    , ProgrammableComponent(componentName, parameterCount)
{
}

template <typename T>
ProgrammableSpecializedAudioProcessor<T>::~ProgrammableSpecializedAudioProcessor() = default;

// The header's extern template declarations stop other units from generating this code, so both
// instantiations must stay here.
template class ProgrammableSpecializedAudioProcessor<float>;
template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Ferrox
