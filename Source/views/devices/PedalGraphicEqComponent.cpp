/*
 * Six faders are created, bound to consecutive host parameters and given dB readouts and MIDI
 * learn, all in the constructor. After that, refreshAll copies host values into the faders and
 * onResized puts each fader and its label on a shared column. Both walk the same band index
 * through the two arrays, so band n means the same parameter, fader and label everywhere.
 */
#include "views/devices/PedalGraphicEqComponent.h"

#include "editor/ThemeImageSource.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

PedalGraphicEqComponent::PedalGraphicEqComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, { PedalRows::footswitch(116), PedalRows::led(116) }, "PedalGraphicEQ.png", {})
{
    for (int band = 0; band < numBands; ++band)
    {
        faders[(size_t)band] = std::make_unique<ImageSlider>(ThemeImageSource::getImage("FaderBoost.png"), 250,
                                                             juce::Slider::LinearVertical, juce::String());
        labels[(size_t)band] = std::make_unique<KnobListeningValueLabel>();
    }
    auto& listener = processor.getMidiLearnListener();
    for (int band = 0; band < numBands; ++band)
    {
        auto& fader = *faders[(size_t)band];
        addAndBind(&fader, firstBandParameter + band, -1);
        fader.setValueLabelAndMapper(labels[(size_t)band].get(), std::make_unique<Ferrox::ParameterTextToValueMapper>(
                                                                     -18.0f, 18.0f, 0, 1, Ferrox::String("dB")));
    }
    // Labels join after the faders, so they stack above them, and they are added without being
    // made visible.
    for (auto& label : labels)
        addChildComponent(*label, -1);
    for (int band = 0; band < numBands; ++band)
    {
        MidiLearnTarget target;
        target.parameterIndex = firstBandParameter + band;
        faders[(size_t)band]->bindMidiLearn(&listener, target, nullptr);
    }
    // Layout done while the base class is being constructed cannot reach this override, so it runs
    // here once the arrays are filled.
    onResized();
}

PedalGraphicEqComponent::~PedalGraphicEqComponent() = default;

void PedalGraphicEqComponent::refreshAll()
{
    DeviceView::refreshAll();
    for (int band = 0; band < numBands; ++band)
    {
        // Setting the value silently keeps a refresh from being sent back as a user edit; since
        // slider listeners hear nothing, the label text is refreshed by hand.
        faders[(size_t)band]->setValue(parameterValue(firstBandParameter + band), juce::dontSendNotification);
        labels[(size_t)band]->refreshText();
    }
}

void PedalGraphicEqComponent::onResized()
{
    DeviceView::onResized();
    auto* helper = getResizeHelper();
    if (helper == nullptr || faders[0] == nullptr)
        return;
    const float cx = (float)helper->getBaseWidth() * 0.5f;
    for (auto& fader : faders)
        fader->setTransform(juce::AffineTransform::scale(0.4f));
    // The sum is truncated to whole units: a base width of 201 gives cx 100.5, so the first fader
    // lands at 47 and the fourth at 112.
    for (int band = 0; band < numBands; ++band)
        CentredPlacement::setScaledBounds(*helper, *faders[(size_t)band], (int)(cx + (float)faderOffsets[(size_t)band]),
                                          114);
    for (int band = 0; band < numBands; ++band)
        CentredPlacement::setScaledPosition(*helper, *labels[(size_t)band],
                                            (int)(cx + (float)faderOffsets[(size_t)band]), 27);
}
