#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "framework/MidiLearnHandler.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetWidgets.h"

#include <gtest/gtest.h>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
/** A drag from `from` to `to` (view coordinates), as one event of the drag. */
MouseEvent dragEvent(Component& view, Point<float> from, Point<float> to, ModifierKeys mods)
{
    const auto now = Time::getCurrentTime();
    return MouseEvent(Desktop::getInstance().getMainMouseSource(), to, mods, MouseInputSource::defaultPressure,
                      MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                      MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &view, &view, now, from, now, 1,
                      from != to);
}

void drag(Component& view, Point<float> from, Point<float> to, ModifierKeys mods)
{
    view.mouseDown(dragEvent(view, from, from, mods));
    if (from != to)
        view.mouseDrag(dragEvent(view, from, to, mods));
    view.mouseUp(dragEvent(view, from, to, mods));
}

const ModifierKeys left { ModifierKeys::leftButtonModifier };
const ModifierKeys right { ModifierKeys::rightButtonModifier };

TEST(ClampToUnitCircleTest, InsideStaysOutsideMovesOntoTheCircle)
{
    const struct
    {
        double x, y, ex, ey;
    } cases[] = { { 0.5, 0.5, 0.5, 0.5 }, { 0.9, 0.5, 0.9, 0.5 }, { 1.0, 0.5, 1.0, 0.5 },
                  { 1.0, 1.0, 0.853553, 0.853553 }, { 0.0, 0.5 - 1e-9, 0.0, 0.5 - 1e-9 }, { 0.5, 2.0, 0.5, 1.0 } };
    for (const auto& c : cases)
    {
        double x = c.x, y = c.y;
        clampToUnitCircle(x, y);
        EXPECT_NEAR(x, c.ex, 1e-5) << c.x << ", " << c.y;
        EXPECT_NEAR(y, c.ey, 1e-5) << c.x << ", " << c.y;
    }
}

TEST(ComboBoxCycleButtonsTest, StepsWrapWithinTheRange)
{
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(0, 5, -1, -1, false), 4) << "previous on the first: last";
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(4, 5, -1, -1, true), 0) << "next on the last: first";
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(2, 5, -1, -1, true), 3);
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(1, 8, 1, 5, false), 5);
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(5, 8, 1, 5, true), 1);
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(3, 8, 1, 5, true), 4);
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(0, 1, -1, -1, true), -1) << "n <= 1: nothing";
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(-1, 0, -1, -1, false), -1);

    ComboBox box;
    for (int i = 1; i <= 3; ++i)
        box.addItem("item " + String(i), i);
    int changes = 0;
    box.onChange = [&] { ++changes; };
    ComboBoxCycleButtons buttons(box);
    box.setSelectedItemIndex(0, dontSendNotification);
    buttons.buttonClicked(&buttons.buttonPrevious);
    EXPECT_EQ(box.getSelectedItemIndex(), 2);
    buttons.buttonClicked(&buttons.buttonNext);
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    EXPECT_EQ(changes, 2) << "the box's change handler runs";

    ComboBox single;
    single.addItem("only", 1);
    single.setSelectedItemIndex(0, dontSendNotification);
    ComboBoxCycleButtons none(single);
    none.buttonClicked(&none.buttonNext);
    EXPECT_EQ(single.getSelectedItemIndex(), 0);
}

class CabinetFixture : public ::testing::Test
{
protected:
    Ferrox::test::ScopedImageProvider images { {
        { "KnobCabV2.png", Ferrox::test::numberedStrip(111, 40, 40) },
        { "KnobMicrophone.png", Ferrox::test::numberedStrip(16, 60, 60) },
        { "KnobMicrophonePointer.png", Ferrox::test::numberedStrip(45, 60, 60) },
        { "CabSpeakerFull.png", Image(Image::ARGB, 600, 600, true) },
    } };
    FakeBrevantProcessor processor;
};

/** Records the pad menu instead of showing it. */
struct V1 : CabinetV1View
{
    using CabinetV1View::CabinetV1View;
    void showPadMenu() override { ++menus; }
    int menus = 0;
};

class CabinetV1ViewTest : public CabinetFixture
{
protected:
    CabinetV1ViewTest() { view.refreshAll(); }
    Point<float> pointerCentre() { return view.getPointer().getBoundsInParent().toFloat().getCentre(); }
    Point<float> sideCentre() { return view.getSideMicrophone().getBoundsInParent().toFloat().getCentre(); }
    V1 view { processor };
};

TEST_F(CabinetV1ViewTest, PadDragBelowTheViewStopsAt637AndIsDrawnAtMost062)
{
    processor.setHostParameter(41, 0.5f);
    processor.setHostParameter(42, 0.5f);
    view.refreshAll();
    drag(view, pointerCentre(), { pointerCentre().x, 900.0f }, left);
    EXPECT_NEAR(processor.hostParameter(41), 0.5f, 1.5 / 332) << "the pointer centre is a whole pixel";
    EXPECT_NEAR(processor.hostParameter(42), 213.0f / 332.0f, 1e-4) << "0.642";
    view.refreshAll();
    EXPECT_NEAR(pointerCentre().y, 0.62 * 332 + 424, 1.5) << "drawn at most at 0.62";

    drag(view, pointerCentre(), { 2000.0f, -500.0f }, left);
    const double u = (processor.hostParameter(41) - 0.5) * 2, v = (processor.hostParameter(42) - 0.5) * 2;
    EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 1e-5) << "a corner drag stops on the circle";
    EXPECT_EQ(view.menus, 0);
}

TEST_F(CabinetV1ViewTest, SideDragOutsideTheCircleMovesOnlyTheDistance)
{
    processor.setHostParameter(41, 0.9f);
    processor.setHostParameter(42, 0.9f);
    processor.setHostParameter(43, 0.2f);
    view.refreshAll();
    drag(view, sideCentre(), sideCentre() + Point<float>(70.0f, 36.0f), left);
    EXPECT_NEAR(processor.hostParameter(43), 0.2 + 2.0 * ((36.0 + 71.0) / 142.0 - 0.5), 1e-5) << "down raises the distance";
    EXPECT_NEAR(processor.hostParameter(41), 0.9f, 1e-6) << "X would leave the circle";

    processor.setHostParameter(42, 0.5f);
    view.refreshAll();
    drag(view, sideCentre(), sideCentre() + Point<float>(-70.0f, 0.0f), left);
    EXPECT_NEAR(processor.hostParameter(41), 0.4f, 1e-5);
}

TEST_F(CabinetV1ViewTest, RightClickOpensTheMenuAndARightDragChangesOnlyTheAngle)
{
    processor.setHostParameter(44, 0.5f);
    drag(view, pointerCentre(), pointerCentre(), right);
    EXPECT_EQ(view.menus, 1);
    EXPECT_EQ(processor.hostParameter(44), 0.5f);

    const float x = processor.hostParameter(41), y = processor.hostParameter(42);
    drag(view, pointerCentre(), pointerCentre() + Point<float>(0.0f, -35.5f), right);
    EXPECT_EQ(view.menus, 1) << "a right drag suppresses the menu";
    EXPECT_NEAR(processor.hostParameter(44), 1.0f, 1e-4) << "up raises the angle";
    EXPECT_EQ(processor.hostParameter(41), x);
    EXPECT_EQ(processor.hostParameter(42), y);
}

TEST_F(CabinetV1ViewTest, DoubleClickResetsTheFourMicrophoneParameters)
{
    for (int p : { 41, 42, 43, 44 })
        processor.setHostParameter(p, 0.3f);
    processor.setHostParameter(45, 0.3f);
    view.refreshAll();
    view.mouseDoubleClick(dragEvent(view, pointerCentre(), pointerCentre(), left));
    EXPECT_EQ(processor.hostParameter(41), 0.5f);
    EXPECT_EQ(processor.hostParameter(42), 0.5f);
    EXPECT_EQ(processor.hostParameter(43), 0.0f);
    EXPECT_EQ(processor.hostParameter(44), 0.0f);
    EXPECT_EQ(processor.hostParameter(45), 0.3f);
}

TEST_F(CabinetFixture, PadMenuLearnsXOrYInEachScope)
{
    processor.setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(
        Ferrox::Program("Test", 201, "Test"), Ferrox::File(File::getSpecialLocation(File::tempDirectory)
                                            .getChildFile("brevant_pad_menu_bindings.json")
                                            .getFullPathName())));
    auto& handler = *processor.getMidiLearnHandler();
    const struct
    {
        int id, xParameter, yParameter, target;
        bool global;
    } cases[] = { { 1, 41, 42, 41, false }, { 2, 41, 42, 41, true }, { 3, 41, 42, 42, false },
                  { 4, 51, 52, 52, true }, { 1, 51, 52, 51, false } };
    int number = 1;
    for (const auto& c : cases)
    {
        CabinetPadMenu::apply(processor, c.id, c.xParameter, c.yParameter);
        ASSERT_TRUE(handler.isLearning()) << c.id;
        const auto made = handler.processLearnEvent({ 0, number++, 1.0f, 0 }, true);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->target, c.target) << c.id;
        EXPECT_EQ(made->isGlobal, c.global) << c.id;
        EXPECT_EQ(made->min, 0.0f);
        EXPECT_EQ(made->max, 1.0f);
        EXPECT_FALSE(made->tap);
    }
    CabinetPadMenu::apply(processor, 0, 41, 42);
    EXPECT_FALSE(handler.isLearning()) << "a dismissal learns nothing";
}
} // namespace
