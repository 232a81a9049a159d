/*
 * Turns one parameter description of a program into a JUCE host parameter. The starting value is
 * picked first, from the current program or the prototype's default; the description's kind then
 * selects a float or a choice, and its meta flag selects the wrapping class. The callbacks given
 * to JUCE hold copies of what they need, since they run long after this call.
 */
#include "framework/HostParameterFactory.h"

#include "framework/MetaParameter.h"

#include <cmath>

namespace Ferrox::juce_ext
{

std::unique_ptr<juce::AudioProcessorParameter> HostParameterFactory::make(const Program& prototype, int index,
                                                                          const Program* current)
{
    const auto& description = prototype.getParameterDescription(index);
    const auto name = prototype.getParameterName(index).toJuceString();
    const auto displayName = description.displayName.isNullOrEmpty() ? name : description.displayName.toJuceString();
    // The ID uses the parameter's name, not its display name, so display text can change without
    // altering how a host identifies the parameter.
    const juce::ParameterID id { name, description.versionHint };

    // Before any bank is current the prototype's defaults serve; afterwards the current program's values.
    const auto normalised = current != nullptr && current->isValidParameterIndex(index)
                                ? current->getParameterValue(index)
                                : prototype.getParameterDefaultValue(index);

    std::unique_ptr<juce::AudioProcessorParameter> parameter;

    if (description.kind < 2)
    {
        const auto range = description.range;
        // Both functions ignore the limits JUCE passes in and use their captured copy of the
        // range, so its curve is applied in both directions.
        juce::NormalisableRange<float> mapping(
            range.start, range.end, [range](float, float, float x) { return range.fromNormalised(x); },
            [range](float, float, float value) { return range.toNormalised(value, true); });

        auto textOf = description.valueToText;
        auto copy = description;
        // The copy lives on inside the text callback, so its nameRef is cleared rather than kept
        // beyond this call. A valueToText function, when set, takes precedence over getValueText.
        copy.nameRef = nullptr;
        auto toText = [textOf, copy](float value, int maximumLength)
        { return (textOf ? textOf(value, maximumLength) : copy.getValueText(value, maximumLength)).toJuceString(); };

        // JUCE's float parameter expects its initial value in units, so a current program's
        // normalised value is converted first.
        const auto initial =
            current != nullptr ? range.fromNormalised(normalised) : prototype.getParameterDefaultValueInUnits(index);
        const auto attributes = juce::AudioParameterFloatAttributes()
                                    .withLabel("")
                                    .withCategory(juce::AudioProcessorParameter::genericParameter)
                                    .withStringFromValueFunction(toText);

        if (description.meta)
            parameter = std::make_unique<ParametricComponent::MetaParameter<juce::AudioParameterFloat>>(
                id, displayName, mapping, initial, attributes);
        else
            parameter = std::make_unique<juce::AudioParameterFloat>(id, displayName, mapping, initial, attributes);
    }
    else
    {
        juce::StringArray texts;

        for (const auto& text : description.valueTexts)
            texts.add(text.toJuceString());

        // The normalised value is scaled to an index: with 4 texts, 0.5 gives 2, while 1.0 gives 4
        // and is limited to 3. Without texts the upper limit stays at 0 instead of going to -1.
        const auto n = texts.size();
        // A choice takes its normalised default, whatever the units of its range.
        const auto defaultIndex = juce::jlimit(0, juce::jmax(0, n - 1), static_cast<int>(std::floor(n * normalised)));
        const auto attributes = juce::AudioParameterChoiceAttributes().withLabel(description.unit.toJuceString());

        if (description.meta)
            parameter = std::make_unique<ParametricComponent::MetaParameter<juce::AudioParameterChoice>>(
                id, displayName, texts, defaultIndex, attributes);
        else
            parameter = std::make_unique<juce::AudioParameterChoice>(id, displayName, texts, defaultIndex, attributes);
    }

    return parameter;
}

} // namespace Ferrox::juce_ext
