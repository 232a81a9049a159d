/*
 * Most controls are plain rows bound to host parameters by the table; the algorithm knob is
 * handled separately through program metadata. sliderValueChanged maps its position to a name and
 * refreshAll maps the name back, so the two must agree on the same pair of strings.
 */
#include "views/devices/PedalReverbComponent.h"

#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/EffectPedalRows.h"

using namespace EffectPedalRows;

namespace
{
const char* const algorithmKey = Ferrox::MetadataKeys::reverbAlgorithm;
} // namespace

DeviceControlTable PedalReverbComponent::makeControlTable()
{
    // The index -1 stands for no host parameter, so MIDI learn is switched off as well. This must
    // stay the fourth row, where the enum's algorithm points.
    auto algorithmKnob = twoStepKnob("algorithm", -1, 0, 118, 0.35f);
    algorithmKnob.midiLearn = false;
    return { PedalRows::footswitch(86),
             PedalRows::led(86),
             metalToggle("position switch", 95, -2, 52),
             algorithmKnob,
             knob("wet", 87, percent, -128, 46),
             knob("dry", 88, percent, -65, 46),
             knob("pre-delay", 89, { 0.0f, 200.0f, 0, 0, "ms" }, 65, 46),
             knob("time", 90, percent, 128, 46),
             knob("modulation depth", 94, percent, -128, 163),
             knob("modulation rate", 93, { 0.1f, 10.0f, 0, 1, "Hz" }, -65, 163),
             knob("high-pass", 91, { 20.0f, 1000.0f, 0, 0, "Hz" }, 65, 163),
             knob("low-pass", 92, { 1.0f, 22.05f, 0, 1, "KHz" }, 128, 163) };
}

PedalReverbComponent::PedalReverbComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalReverb.png", {})
{
    // A drag of 40 pixels covers the full range, so a short pull flips the knob.
    getKnob(algorithm)->setMouseDragSensitivity(40);
}

void PedalReverbComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider != getKnob(algorithm))
        return;
    // Truncation splits the range in half: 0.49 gives 0, 0.5 gives 1, and the end stop 1.0 gives
    // 2, which is folded back to 1.
    int n = (int)(slider->getValue() * 2.0);
    if (n >= 2)
        n = 1;
    (void)processor.getAudioApplication().setProgramMetadataUndoable(algorithmKey,
                                                                Ferrox::Variant(n == 1 ? "Hall" : "LongPlate"));
}

void PedalReverbComponent::refreshAll()
{
    DeviceView::refreshAll();
    const auto value = processor.getAudioApplication().getProgramMetadata(algorithmKey).getString().toJuceString();
    // A missing entry counts as "LongPlate"; an unknown name leaves the knob where it stands.
    if (value.isEmpty() || value == "LongPlate")
        getKnob(algorithm)->setValue(0.0, juce::dontSendNotification);
    else if (value == "Hall")
        getKnob(algorithm)->setValue(1.0, juce::dontSendNotification);
}
