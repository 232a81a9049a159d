/*
 * Hands one tuner button readings made of a note index and a needle position, then checks the text
 * and colour of its label. Later steps take a reading from the processor's own tuner and hide,
 * resize and show the label. The test archive's artwork is installed before the button is built,
 * because the button takes its size from it.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/TunerDisplayButton.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
TEST(TunerDisplayButtonTest, NamesTheNoteAndColoursItInTune)
{
    Ferrox::test::ScopedArchiveImages archive;
    Ferrox::test::FakeBrevantProcessor processor;
    TunerDisplayButton button(processor, true);
    EXPECT_GT(button.getWidth(), 0) << "sized to one frame of the theme's tuner strip";
    EXPECT_TRUE(button.getNoteLabel().isVisible());
    bool clicks = true, childClicks = true;
    button.getNoteLabel().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);

    // Note indices run from 0 (A) to 11 (G#), so 12 and -1 are the first values past either end.
    for (const int index : { 12, -1 })
    {
        button.showReading(index, 0.5);
        EXPECT_EQ(button.getNoteLabel().getText(), "Error") << index;
    }
    button.showReading(0, 0.5);
    EXPECT_EQ(button.getNoteLabel().getText(), "A");
    button.showReading(11, 0.5);
    EXPECT_EQ(button.getNoteLabel().getText(), "G#");

    const auto& laf = BrevantLookAndFeel::getInstance();
    // The in-tune band around 0.5 includes its ends: 0.46 and 0.54 count as in tune, a thousandth
    // further out does not.
    for (const auto& [position, inTune] :
         { std::pair { 0.46, true }, std::pair { 0.54, true }, std::pair { 0.459, false }, std::pair { 0.541, false } })
    {
        button.showReading(7, position);
        EXPECT_EQ(button.getNoteLabel().findColour(Label::textColourId),
                  inTune ? laf.getAccentColour() : laf.getTextColour())
            << position;
    }

    // The tuner element's own reading reaches the label (no signal: its initial note and needle).
    button.updateNoteDisplay();
    EXPECT_FALSE(button.getNoteLabel().getText().isEmpty());

    button.setMiniTunerEnabled(false);
    EXPECT_FALSE(button.getNoteLabel().isVisible());
    button.showReading(3, 0.5);
    button.setSize(100, 40);
    button.setMiniTunerEnabled(true);
    // The resize came while the label was hidden, yet it must sit at the centre of the 100 x 40
    // button.
    EXPECT_EQ(button.getNoteLabel().getBounds(), Rectangle<int>(74, 29).withCentre({ 50, 20 }));
}
} // namespace
