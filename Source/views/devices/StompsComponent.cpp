/*
 * Owns the stomp pedals, places them on a fixed base grid and passes refreshes on to them. The
 * pedals array, in member order, supplies the index used by pedalCentre, refreshAll and onResized,
 * so a change to that order has to be carried through all three.
 */
#include "views/devices/StompsComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

StompsComponent::StompsComponent(BrevantProcessorInterface& processor, const juce::String& componentName)
    : Ferrox::juce_ext::AudioApplicationEditor(processor.getAudioApplication(), componentName)
    , compressor(processor, "PedalCompressorView")
    , tracer1(processor, 0, "pedalNeuralTracer1View")
    , tracer2(processor, 1, "pedalNeuralTracer2View")
    , tracer3(processor, 2, "pedalNeuralTracer3View")
    , od1(processor, "PedalOd1Component")
    , od2(processor, "PedalOd2Component")
    , od3(processor, "PedalOd3Component")
    , od4(processor, "PedalOd4Component")
    , od5(processor, "PedalOd5Component")
    , od6(processor, "PedalOd6Component")
    , fuzz(processor, "PedalFuzzComponent")
    , graphicEq(processor, "PedalGraphicEqComponent")
    , octaver(processor, "PedalOctaverComponent")
    , volume(processor, "PedalVolumeComponent")
    , wah(processor, "PedalWahComponent")
    , pedals { &compressor, &tracer1, &tracer2, &tracer3, &od1, &od2, &od3, &od4,
               &od5,        &od6,     &fuzz,    &graphicEq, &octaver, &volume, &wah }
{
    // Child order decides what is drawn in front: the rockers go in first and so lie behind the
    // others. It is independent of the pedals array.
    for (auto* pedal : std::initializer_list<juce::Component*> { &wah, &volume, &compressor, &tracer1, &tracer2,
                                                                  &tracer3, &od1, &od2, &od3, &od4, &od5, &od6, &fuzz,
                                                                  &graphicEq, &octaver })
        addAndMakeVisible(*pedal, -1);
    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

StompsComponent::~StompsComponent() = default;

juce::Point<int> StompsComponent::pedalCentre(int index)
{
    // Integer division gives c = 136 and r = 154, so the grid columns lie at 136, 408, 680 and
    // 952.
    constexpr int c = baseWidth / 8, r = 309 / 2;
    if (index == 13 || index == 14)
    {
        // The rockers sit left of the grid columns and one unit above the row.
        const float column = index == 13 ? 2.85f : 4.85f;
        // Volume lands at x = 387 and wah at 659, both at y = 1077, against 1078 for the octaver.
        return { (int)((float)c * column), 7 * r - 1 };
    }
    // Four per row in member order; the octaver opens the fourth row.
    const int gridRow = index / 4, gridColumn = index % 4;
    // Index 5, the second overdrive, is row 1, column 1: x = 136 * 3 = 408, y = 154 * 3 = 462.
    return { c * (2 * gridColumn + 1), r * (2 * gridRow + 1) };
}

void StompsComponent::paint(juce::Graphics& g)
{
    g.fillAll(BrevantLookAndFeel::getBlackColour());
}

// The order is spelled out by index, so a pedal added to the array is not refreshed from here
// until its index joins the list.
void StompsComponent::refreshAll()
{
    // Compressor, overdrives 1 and 2, the tracers, then the rest.
    for (const int index : { 0, 4, 5, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14 })
        pedals[(size_t)index]->refreshControls(false);
}

void StompsComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    for (int i = 0; i < numPedals; ++i)
    {
        const auto centre = pedalCentre(i);
        CentredPlacement::setScaledBounds(*helper, *pedals[(size_t)i], centre.x, centre.y);
    }
}
