/*
 * Drives the settings page against a fake host and checks both directions: a control moved on the
 * page has to land in host.parameters, and a value changed in the host has to appear after
 * refreshAll or a new showing. The host's TraceType text decides which controls are visible and
 * which tone stack models are listed. Requests for a match are collected in matchTitles instead of
 * being run. The microphone tests send mouse events straight to the page and read parameters 8 and
 * 9 (position), 10 (distance) and 11 (angle).
 */
#include "TracerViewFixture.h"

#include "neural_tracer/identifiers/TracerIds.h"
#include "neural_tracer/view/NeuralTracerPageSettingsComponent.h"

namespace Ferrox::test
{
namespace
{
using Page = NeuralTracerPageSettingsComponent;

class SettingsPageTest : public TracerViewFixture
{
protected:
    // The trace type is stored before the page is built and shown, because showing it is what
    // fills the tone stack list for that type. A second call would replace the page and leave
    // earlier references dangling.
    Page& makePage(const juce::String& traceType, int mode = 0)
    {
        host.traceTexts["TraceType"] = traceType;
        page = std::make_unique<Page>(processor, host, mode);
        // Hooked up before the page is shown, so a match requested merely by showing or refreshing
        // would be recorded too and break the tests that compare the whole list.
        page->requestMatch = [this](const juce::String& title) { matchTitles.add(title); };
        page->setVisible(true);
        page->refreshAll();
        return *page;
    }

    // Both component arguments are the page, so the two points are in page coordinates. A handler
    // can work out the drag distance as now minus down.
    juce::MouseEvent mouse(juce::Point<float> down, juce::Point<float> now, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent(source, now, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, page.get(), page.get(),
                                juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, false);
    }

    // Calls the handlers directly, so the host can be read as soon as this returns. The whole move
    // arrives as one step, and the release carries no modifiers because no button is held any
    // more.
    void drag(juce::Point<float> from, juce::Point<float> to,
              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        page->mouseDown(mouse(from, from, mods));
        page->mouseDrag(mouse(from, to, mods));
        page->mouseUp(mouse(from, to, {}));
    }

    std::unique_ptr<Page> page;
    juce::StringArray matchTitles;
};

// Knob numbers and parameter numbers differ: knob 3 writes parameter 0, for example. The middle
// column pins a linear scale, as in (10 + 400) / 2 = 205 Hz. Half of 45 degrees is 22.5, and the
// expected text is the even neighbour, 22.
TEST_F(SettingsPageTest, KnobsWriteTheirParametersAndShowTheirValues)
{
    struct Row
    {
        int knob, parameter;
        const char *atZero, *atHalf, *atOne;
    };
    // The mapper writes "%.<d>f" and the unit after a space; zero reads "0".
    const Row rows[] = {
        { 0, 2, "0", "5.0", "10.0" },
        { 3, 0, "0", "5.0", "10.0" },
        { 4, 1, "0", "5.0", "10.0" },
        { 5, 6, "0", "5.0", "10.0" },
        { 6, 5, "0", "5.0", "10.0" },
        { 7, 7, "0", "5.0", "10.0" },
        { 8, 10, "0 %", "50 %", "100 %" },
        { 9, 11, "0 \xc2\xb0", "22 \xc2\xb0", "45 \xc2\xb0" },
        { 10, 12, "0 %", "50 %", "100 %" },
        { 11, 13, "10 Hz", "205 Hz", "400 Hz" },
        { 12, 14, "6 KHz", "14 KHz", "22 KHz" },
    };
    auto& settings = makePage("Amp + Cab");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.knob);
        const char* texts[] = { row.atZero, row.atHalf, row.atOne };
        for (int step = 0; step < 3; ++step)
        {
            const double value = 0.5 * step;
            // Synchronous notification makes the page write the parameter and the label before the
            // next line reads them.
            settings.getKnob(row.knob).setValue(value, juce::sendNotificationSync);
            EXPECT_FLOAT_EQ(host.parameters[(size_t)row.parameter], (float)value);
            EXPECT_EQ(settings.getValueLabel(row.knob).getText(), juce::String::fromUTF8(texts[step]));
        }
    }
    // The opposite direction: the host changes first and the page has to pick it up. Parameter 11
    // is shown by the sprite and the pointer alike, so both must follow.
    host.parameters[11] = 0.25f;
    settings.refreshAll();
    EXPECT_DOUBLE_EQ(settings.getKnob(Page::spriteKnob).getValue(), 0.25);
    EXPECT_DOUBLE_EQ(settings.getKnob(Page::pointerKnob).getValue(), 0.25);
    EXPECT_EQ(settings.getKnob(Page::pointerKnob).getNumFrames(), 45);
    EXPECT_EQ(settings.getKnob(Page::spriteKnob).getNumFrames(), 16);
    EXPECT_EQ(settings.getKnob(0).getNumFrames(), 111);
}

TEST_F(SettingsPageTest, AStompTraceShowsFiveKnobsAndNeverMatches)
{
    auto& settings = makePage("Stomp");
    EXPECT_EQ(settings.getDeviceLabel().getText(), "Stomp:");
    for (int knob : { 5, 6, 7 })
        EXPECT_FALSE(settings.getKnob(knob).isVisible()) << knob;
    // With knobs 5 to 7 hidden, the remaining two of the row move inwards but keep its middle:
    // (404 + 684) / 2 = 544, the same as (299 + 789) / 2 for the amplifier layout.
    EXPECT_EQ(settings.getKnob(3).getBounds().getCentre().x, 404);
    EXPECT_EQ(settings.getKnob(4).getBounds().getCentre().x, 684);
    EXPECT_FALSE(settings.getToneStackBox().isVisible());
    EXPECT_FALSE(settings.getMatchButton().isVisible());
    EXPECT_FALSE(settings.getMatchInfoButton().isVisible());
    EXPECT_FALSE(settings.getNotice().isVisible());
    EXPECT_FALSE(settings.getCabinetPicture().isVisible());
    // The list is filled even though the box is hidden. Item ids are the model index plus one, so
    // id 2 is model index 1.
    EXPECT_EQ(settings.getToneStackBox().getItemId(0), 2); // "Generic Stomp"
    EXPECT_TRUE(matchTitles.isEmpty());
}

// The type text contains "Stomp" as well, so this guards against choosing the stomp layout from
// that word alone.
TEST_F(SettingsPageTest, StompPlusAmpIsAnAmpTraceWithoutCabinet)
{
    auto& settings = makePage("Stomp + Amp");
    EXPECT_EQ(settings.getDeviceLabel().getText(), "Amplifier:");
    for (int knob = 0; knob < 8; ++knob)
        EXPECT_TRUE(settings.getKnob(knob).isVisible()) << knob;
    EXPECT_EQ(settings.getKnob(3).getBounds().getCentre().x, 299);
    EXPECT_EQ(settings.getKnob(7).getBounds().getCentre().x, 789);
    EXPECT_EQ(settings.getToneStackBox().getItemId(0), 1); // "Generic Amp"
    EXPECT_FALSE(settings.getCabinetPicture().isVisible());
    EXPECT_FALSE(settings.getKnob(Page::pointerKnob).isVisible());
    EXPECT_EQ(settings.getTitle().getText(), "Settings (Optional)");
    // triggerClick only posts the click, so messages have to be pumped before the request can be
    // seen.
    settings.getMatchButton().triggerClick();
    pumpMessagesFor(20);
    EXPECT_EQ(matchTitles, juce::StringArray({ "Matching - please wait..." }));
}

// Two tone controls switch off the middle knob; a single one also switches off bass and renames
// the third knob. An unknown model name falls back to all three. One page serves all rows, so the
// JCM800 row also proves that knobs disabled by the row before come back.
TEST_F(SettingsPageTest, ToneControlCountEnablesBassMiddleAndNamesTone)
{
    struct Row
    {
        const char* model;
        bool bass, middle;
        const char* third;
    };
    const Row rows[] = { { "TonestackModelOrangeRockerverbClean", true, false, "TREBLE" },
                         { "TonestackModelGenericStomp", false, false, "TONE" },
                         { "TonestackModelJCM800", true, true, "TREBLE" },
                         { "not a model", true, true, "TREBLE" } };
    auto& settings = makePage("Amp");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.model);
        host.traceTexts["TonestackModel"] = row.model;
        settings.refreshAll();
        EXPECT_EQ(settings.getKnob(0).isEnabled(), row.bass);
        EXPECT_EQ(settings.getKnob(1).isEnabled(), row.middle);
        EXPECT_FLOAT_EQ(settings.getKnob(1).getAlpha(), row.middle ? 1.0f : 0.2f);
        EXPECT_EQ(settings.getKnobLabel(2).getText(), row.third);
    }
}

TEST_F(SettingsPageTest, TheListIsRebuiltOnlyOnAChangeOfKindAndAChoiceStoresAndMatches)
{
    auto& settings = makePage("Amp");
    auto& box = settings.getToneStackBox();
    EXPECT_EQ(box.getItemId(0), 1);
    // A foreign item serves as a probe: it survives as long as the list is left alone and
    // disappears when the list is rebuilt.
    box.addItem("marker", 999);
    settings.setVisible(false);
    settings.setVisible(true);
    EXPECT_NE(box.indexOfItemId(999), -1); // same kind: kept

    host.traceTexts["TraceType"] = "Stomp";
    settings.setVisible(false);
    settings.setVisible(true);
    EXPECT_EQ(box.indexOfItemId(999), -1);
    EXPECT_EQ(box.getItemId(0), 2);

    const auto& klon = Ferrox::TracerIds::findTonestackModel("TonestackModelKlonCentaur");
    // The id is index + 1 because a juce combo box reserves id 0 for no selection. The single
    // title expected below also shows that rebuilding the list did not itself request a match.
    box.setSelectedId(klon.index + 1, juce::sendNotificationSync);
    EXPECT_EQ(host.traceTexts["TonestackModel"], "TonestackModelKlonCentaur");
    EXPECT_EQ(matchTitles, juce::StringArray({ "Configuring tone stack - please wait..." }));
}

TEST_F(SettingsPageTest, PointerDragIsClampedAndProjectedOntoTheCircle)
{
    host.parameters[8] = 0.5f;
    host.parameters[9] = 0.5f;
    auto& settings = makePage("Amp + Cab");
    const auto pointer = settings.getKnob(Page::pointerKnob).getBounds().getCentre().toFloat();
    EXPECT_EQ(pointer.toInt(), juce::Point<int>(269 + 132, 232 + 132));

    // Straight below the centre the circle would allow y up to 1.0, so the 0.62 expected here
    // comes from a separate lower limit. x stays at 0.5 because the drag is vertical.
    drag(pointer, { 401.0f, 600.0f }); // below the pad's lower edge
    EXPECT_FLOAT_EQ(host.parameters[9], 0.62f);
    EXPECT_FLOAT_EQ(host.parameters[8], 0.5f);

    host.parameters[9] = 0.5f;
    settings.refreshAll();
    drag(settings.getKnob(Page::pointerKnob).getBounds().getCentre().toFloat(), { 0.0f, 0.0f }); // top-left corner
    const float x = host.parameters[8], y = host.parameters[9];
    // Maps 0..1 to -1..1 and tests for the unit circle: x = y = 0.146 gives about -0.707 each, and
    // 0.5 + 0.5 = 1. The check on x after it rules out the opposite side of the circle, which
    // satisfies the same equation.
    EXPECT_NEAR((2 * x - 1) * (2 * x - 1) + (2 * y - 1) * (2 * y - 1), 1.0f, 1e-4f);
    EXPECT_LT(x, 0.5f);
}

TEST_F(SettingsPageTest, SpriteDragKeepsXOutsideTheCircleButWritesTheDistance)
{
    host.parameters[8] = 0.9f;
    host.parameters[9] = 0.5f;
    host.parameters[10] = 0.2f;
    auto& settings = makePage("Amp + Cab");
    const auto sprite = settings.getKnob(Page::spriteKnob).getBounds().getCentre().toFloat();
    // Distance gains 24 / 48 = 0.5, from 0.2 to 0.7, while x gains 48 / 96 = 0.5.
    drag(sprite, sprite + juce::Point<float>(48.0f, 24.0f)); // x 1.4 is clamped to 1, on the circle at y 0.5
    EXPECT_FLOAT_EQ(host.parameters[10], 0.7f);
    EXPECT_FLOAT_EQ(host.parameters[8], 1.0f); // (1, 0) lies on the circle: written

    host.parameters[8] = 0.9f;
    host.parameters[9] = 0.1f; // far from the centre vertically: moving right leaves the circle
    host.parameters[10] = 0.2f;
    host.parameterWrites.clear();
    settings.refreshAll();
    const auto sprite2 = settings.getKnob(Page::spriteKnob).getBounds().getCentre().toFloat();
    // x is clamped to 1 again, but with y at 0.1 the sum is 1 + 0.64, outside the circle, so x is
    // not written. The distance would be 0.2 - 0.5 and stops at 0. That leaves one write in the
    // log.
    drag(sprite2, sprite2 + juce::Point<float>(48.0f, -24.0f));
    EXPECT_FLOAT_EQ(host.parameters[8], 0.9f);
    EXPECT_FLOAT_EQ(host.parameters[10], 0.0f);
    EXPECT_EQ(host.parameterWrites.size(), 1u);

    // A right-button drag on the sprite turns the angle from where it was.
    host.parameters[11] = 0.5f;
    drag(sprite2, sprite2 + juce::Point<float>(0.0f, -24.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(host.parameters[11], 1.0f);
}

TEST_F(SettingsPageTest, DoubleClickOnTheMicrophoneRestoresItsDefaultsAndResetTurnsRawPreviewOff)
{
    host.parameters[8] = 0.2f;
    host.parameters[9] = 0.3f;
    host.parameters[10] = 0.4f;
    host.parameters[11] = 0.6f;
    auto& settings = makePage("Stomp + Amp + Cab", 1);
    EXPECT_EQ(settings.getTitle().getText(), "Settings");
    const auto sprite = settings.getKnob(Page::spriteKnob).getBounds().getCentre().toFloat();
    settings.mouseDoubleClick(mouse(sprite, sprite, juce::ModifierKeys::leftButtonModifier));
    // Comparing the whole log fixes the order of the four writes and shows that building, showing
    // and refreshing the page wrote nothing.
    EXPECT_EQ(host.parameterWrites,
              (std::vector<std::pair<int, float>> { { 8, 0.5f }, { 9, 0.5f }, { 10, 0.0f }, { 11, 0.0f } }));
    settings.resetPage();
    EXPECT_FALSE(host.previewRaw);
}
} // namespace
} // namespace Ferrox::test
