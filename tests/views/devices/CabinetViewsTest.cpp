/*
 * Checks the cabinet views with one and with two slots, and the small helpers they use. Tests send
 * made-up mouse events, button clicks or combo box selections to a view and read the outcome from
 * the fake processor; for the other direction they write parameters or metadata and call
 * refreshAll() before they look at the widgets. Pad menus and file dialogs are replaced by
 * recorders, so no window waits for a user, and a test answers a file chooser by calling the
 * stored callback. The external impulse response tests use real files in a temporary folder.
 */
#include "ViewTestFixtures.h"
#include "views/support/FakeBrevantProcessor.h"

#include "editor/CabinetWidgets.h"
#include "framework/MidiLearnHandler.h"
#include "support/WavBytes.h"
#include "views/devices/CabinetV1View.h"

#include <gtest/gtest.h>

#include <functional>

using namespace juce;
using Ferrox::test::FakeBrevantProcessor;

namespace
{
/** A drag from `from` to `to` (view coordinates), as one event of the drag. */
MouseEvent dragEvent(Component& view, Point<float> from, Point<float> to, ModifierKeys mods)
{
    const auto now = Time::getCurrentTime();
    // Event and mouse-down share one time and a click count of 1. The last argument marks the
    // mouse as moved when the two points differ, which separates a drag from a click.
    return MouseEvent(Desktop::getInstance().getMainMouseSource(), to, mods, MouseInputSource::defaultPressure,
                      MouseInputSource::defaultOrientation, MouseInputSource::defaultRotation,
                      MouseInputSource::defaultTiltX, MouseInputSource::defaultTiltY, &view, &view, now, from, now, 1,
                      from != to);
}

// Plays a whole gesture: press, at most one move, release. Equal points leave out the move and
// make a plain click.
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
    // The circle has its centre at (0.5, 0.5) and radius 0.5. For (1, 1) the offset (0.5, 0.5) has
    // length 0.7071; scaled to 0.5 it becomes 0.353553 on each axis, so the point lands on
    // 0.853553. Points inside or exactly on the circle stay as they are.
    const struct
    {
        double x, y, ex, ey;
    } cases[] = { { 0.5, 0.5, 0.5, 0.5 },
                  { 0.9, 0.5, 0.9, 0.5 },
                  { 1.0, 0.5, 1.0, 0.5 },
                  { 1.0, 1.0, 0.853553, 0.853553 },
                  { 0.0, 0.5 - 1e-9, 0.0, 0.5 - 1e-9 },
                  { 0.5, 2.0, 0.5, 1.0 } };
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
    // The arguments are the current index, the number of items, the first and last index of the
    // range, and whether to step forward. A range of -1, -1 means all items.
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(0, 5, -1, -1, false), 4) << "previous on the first: last";
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(4, 5, -1, -1, true), 0) << "next on the last: first";
    EXPECT_EQ(ComboBoxCycleButtons::stepIndex(2, 5, -1, -1, true), 3);
    // With a range of 1 to 5 in a list of 8, the step wraps inside the range: back from 1 gives 5,
    // not 0.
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
    // The start is set silently, so `changes` counts only the two button steps: 0 back to 2, then
    // 2 forward to 0.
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
    // With a single item there is nowhere to step, so the selection stays.
    none.buttonClicked(&none.buttonNext);
    EXPECT_EQ(single.getSelectedItemIndex(), 0);
}

class CabinetFixture : public ::testing::Test
{
protected:
    // Declared first, so the images are in place before the processor and the views of derived
    // fixtures are built, and go away after them.
    Ferrox::test::ScopedImageProvider images { {
        { "KnobCabV2.png", Ferrox::test::numberedStrip(111, 40, 40) },
        { "KnobMicrophone.png", Ferrox::test::numberedStrip(16, 60, 60) },
        { "KnobMicrophonePointer.png", Ferrox::test::numberedStrip(45, 60, 60) },
        { "KnobMicrophonePointerSM57Tilted.png", Ferrox::test::numberedStrip(45, 60, 60) },
        { "KnobMicrophonePointerR121.png", Ferrox::test::numberedStrip(45, 60, 60) },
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
    // The view member is already built when this body runs, so it can be refreshed here.
    CabinetV1ViewTest() { view.refreshAll(); }
    // Both centres are read from the current bounds at each call, because a refresh can move the
    // widgets.
    Point<float> pointerCentre() { return view.getPointer().getBoundsInParent().toFloat().getCentre(); }
    Point<float> sideCentre() { return view.getSideMicrophone().getBoundsInParent().toFloat().getCentre(); }
    V1 view { processor };
};

TEST_F(CabinetV1ViewTest, PadDragBelowTheViewStopsAt637AndIsDrawnAtMost062)
{
    processor.setHostParameter(41, 0.5f);
    processor.setHostParameter(42, 0.5f);
    view.refreshAll();
    // The target y of 900 lies below the view and is held at 637. The pad starts at y 424 and is
    // 332 pixels high, so the parameter becomes (637 - 424) / 332, about 0.642.
    drag(view, pointerCentre(), { pointerCentre().x, 900.0f }, left);
    EXPECT_NEAR(processor.hostParameter(41), 0.5f, 1.5 / 332) << "the pointer centre is a whole pixel";
    EXPECT_NEAR(processor.hostParameter(42), 213.0f / 332.0f, 1e-4) << "0.642";
    view.refreshAll();
    // Storage and drawing have different limits: 0.642 is stored, but the pointer is drawn at 0.62
    // x 332 + 424, about 630.
    EXPECT_NEAR(pointerCentre().y, 0.62 * 332 + 424, 1.5) << "drawn at most at 0.62";

    drag(view, pointerCentre(), { 2000.0f, -500.0f }, left);
    // Maps 0 to 1 onto -1 to 1, so that the limiting circle has radius 1 around the origin.
    const double u = (processor.hostParameter(41) - 0.5) * 2, v = (processor.hostParameter(42) - 0.5) * 2;
    EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 1e-5) << "a corner drag stops on the circle";
    EXPECT_EQ(view.menus, 0);
}

TEST_F(CabinetV1ViewTest, SideDragOutsideTheCircleMovesOnlyTheDistance)
{
    // With X and Y both at 0.9 the offset from the centre is (0.4, 0.4), length 0.566, already
    // outside the radius of 0.5. A further move to the right must therefore be refused for X while
    // the distance still follows.
    processor.setHostParameter(41, 0.9f);
    processor.setHostParameter(42, 0.9f);
    processor.setHostParameter(43, 0.2f);
    view.refreshAll();
    drag(view, sideCentre(), sideCentre() + Point<float>(70.0f, 36.0f), left);
    // 36 pixels down give 2 x (107 / 142 - 0.5), about 0.507, so the distance goes from 0.2 to
    // about 0.707.
    EXPECT_NEAR(processor.hostParameter(43), 0.2 + 2.0 * ((36.0 + 71.0) / 142.0 - 0.5), 1e-5)
        << "down raises the distance";
    EXPECT_NEAR(processor.hostParameter(41), 0.9f, 1e-6) << "X would leave the circle";

    // With Y back in the middle X is free again, and the drag to the left takes it from 0.9 to
    // 0.4.
    processor.setHostParameter(42, 0.5f);
    view.refreshAll();
    drag(view, sideCentre(), sideCentre() + Point<float>(-70.0f, 0.0f), left);
    EXPECT_NEAR(processor.hostParameter(41), 0.4f, 1e-5);
}

TEST_F(CabinetV1ViewTest, RightClickOpensTheMenuAndARightDragChangesOnlyTheAngle)
{
    processor.setHostParameter(44, 0.5f);
    // Press and release on one point is a click: it opens the menu once and leaves the angle
    // alone.
    drag(view, pointerCentre(), pointerCentre(), right);
    EXPECT_EQ(view.menus, 1);
    EXPECT_EQ(processor.hostParameter(44), 0.5f);

    const float x = processor.hostParameter(41), y = processor.hostParameter(42);
    drag(view, pointerCentre(), pointerCentre() + Point<float>(0.0f, -35.5f), right);
    EXPECT_EQ(view.menus, 1) << "a right drag suppresses the menu";
    EXPECT_NEAR(processor.hostParameter(44), 1.0f, 1e-4) << "up raises the angle";
    // Compared exactly, because a right drag must not write X or Y at all, not even a rounded
    // copy.
    EXPECT_EQ(processor.hostParameter(41), x);
    EXPECT_EQ(processor.hostParameter(42), y);
}

TEST_F(CabinetV1ViewTest, DoubleClickResetsTheFourMicrophoneParameters)
{
    for (int p : { 41, 42, 43, 44 })
        processor.setHostParameter(p, 0.3f);
    // Parameter 45 is the control: it gets the same start value but is not one of the four, so the
    // double click must leave it at 0.3.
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
    // The handler gets a bindings file in the temporary folder, apart from any real bindings.
    processor.setMidiLearnHandler(std::make_unique<Ferrox::MidiLearnHandler>(
        Ferrox::Program("Test", 201, "Test"), Ferrox::File(File::getSpecialLocation(File::tempDirectory)
                                                               .getChildFile("brevant_pad_menu_bindings.json")
                                                               .getFullPathName())));
    auto& handler = *processor.getMidiLearnHandler();
    const struct
    {
        // Ids 1 and 2 learn the X parameter and ids 3 and 4 the Y parameter; the even ids make a
        // global binding. The parameter pairs 41, 42 and 51, 52 show that the target comes from
        // the arguments and is not fixed.
        int id, xParameter, yParameter, target;
        bool global;
    } cases[] = { { 1, 41, 42, 41, false },
                  { 2, 41, 42, 41, true },
                  { 3, 41, 42, 42, false },
                  { 4, 51, 52, 52, true },
                  { 1, 51, 52, 51, false } };
    int number = 1;
    for (const auto& c : cases)
    {
        CabinetPadMenu::apply(processor, c.id, c.xParameter, c.yParameter);
        ASSERT_TRUE(handler.isLearning()) << c.id;
        // The counter gives each case a different event number, so no case sends the event an
        // earlier one has already bound.
        const auto made = handler.processLearnEvent({ 0, number++, 1.0f, 0 }, true);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->target, c.target) << c.id;
        EXPECT_EQ(made->isGlobal, c.global) << c.id;
        EXPECT_EQ(made->min, 0.0f);
        EXPECT_EQ(made->max, 1.0f);
        EXPECT_FALSE(made->tap);
    }
    // Id 0 is what a popup menu returns when it is closed without a choice.
    CabinetPadMenu::apply(processor, 0, 41, 42);
    EXPECT_FALSE(handler.isLearning()) << "a dismissal learns nothing";
}
} // namespace

#include "framework/StateIds.h"
#include "views/devices/CabinetV2View.h"

namespace
{
// Supplies fixed cabinet lists in place of installed content: three guitar names, then one bass
// name. Tests rely on this order, as the combo box numbers the names from 1 to 4. Opened pad menus
// are recorded by slot index.
struct V2 : CabinetV2View
{
    V2(FakeBrevantProcessor& p, FileDialogs d)
        : CabinetV2View(
              p,
              { [] {
                   return StringArray { "1x12 Blue - Dyn 57", "4x12 Cali V30 - Dyn 57", "4x12 Cali V30 - Ribbon 121" };
               },
                [] { return StringArray { "8x10 Bass Stack - Dyn 52" }; } },
              std::move(d))
    {
    }
    void showPadMenu(int slot) override { menus.push_back(slot); }
    std::vector<int> menus;
};

class CabinetV2ViewTest : public CabinetFixture
{
protected:
    CabinetV2ViewTest()
    {
        // Nothing is answered here: the request is noted and the callback kept, so a test decides
        // when the chooser returns, even after the view is gone.
        dialogs.choose = [this](const FileDialogs::ChooserRequest& r, std::function<void(const File&)> done)
        {
            requests.push_back(r);
            pending = std::move(done);
        };
        dialogs.reveal = [this](const File& f) { revealed.push_back(f); };
        // The view takes its dialogs by value, so both functions have to be set before it is
        // built.
        view = std::make_unique<V2>(processor, dialogs);
        view->refreshAll();
    }

    String text(const Ferrox::String& key) { return processor.getProgramMetadata(key).toString().toJuceString(); }
    void setText(const Ferrox::String& key, const String& value)
    {
        (void)processor.setProgramMetadata(key, Ferrox::Variant(Ferrox::String(value)));
    }

    FileDialogs dialogs;
    std::vector<FileDialogs::ChooserRequest> requests;
    std::function<void(const File&)> pending;
    std::vector<File> revealed;
    // Declared last, so it is destroyed before the lists and callbacks that the dialog functions
    // write to.
    std::unique_ptr<V2> view;
};

TEST_F(CabinetV2ViewTest, StatusTogglesChooseInternalExternalOrOff)
{
    auto& slot = view->getSlot(0);
    // The slot starts switched off with the external mode stored, so one click on the internal
    // toggle has to change the mode and also switch the slot on.
    processor.setHostParameter(50, 0.0f);
    setText(StateIds::TracerAmpCabIRMode1, "TracerAmpCabIRModeExternal");
    view->refreshAll();

    Ferrox::test::clickWithMouse(slot.internalStatus);
    EXPECT_EQ(text(StateIds::TracerAmpCabIRMode1), "TracerAmpCabIRModeInternal");
    EXPECT_EQ(processor.hostParameter(50), 1.0f);

    processor.setHostParameter(50, 0.0f);
    view->refreshAll();
    Ferrox::test::clickWithMouse(slot.externalStatus);
    EXPECT_EQ(text(StateIds::TracerAmpCabIRMode1), "TracerAmpCabIRModeExternal");
    EXPECT_EQ(processor.hostParameter(50), 1.0f);
    // The toggles are refreshed from the processor first, because the next click means "off" only
    // when the external toggle is lit.
    view->refreshAll();
    EXPECT_TRUE(slot.externalStatus.getToggleState());
    EXPECT_FALSE(slot.internalStatus.getToggleState()) << "only the external toggle is lit";

    Ferrox::test::clickWithMouse(slot.externalStatus);
    EXPECT_EQ(processor.hostParameter(50), 0.0f) << "the lit toggle switches the slot off";
    EXPECT_EQ(text(StateIds::TracerAmpCabIRMode1), "TracerAmpCabIRModeExternal") << "the mode stays";
    // Slot 2 is compared with its own toggle instead of a fixed number, which checks that
    // parameter and display agree there whatever its default is.
    EXPECT_EQ(processor.hostParameter(60), view->getSlot(1).internalStatus.getToggleState() ? 1.0f : 0.0f);
}

TEST_F(CabinetV2ViewTest, PointerStripFollowsTheFirstMicrophoneNumber)
{
    // The first microphone number in the name decides: "4x12 57 and 121" gives the 57 strip,
    // although 121 follows. The 12 of the speaker size does not count. A name without a number,
    // such as "1x12 - Ribbon", falls back to the 57 strip.
    const struct
    {
        const char* cabinet;
        const char* strip;
    } cases[] = { { "4x12 Cali V30 - Ribbon 121", "KnobMicrophonePointerR121.png" },
                  { "4x12 57 and 121", "KnobMicrophonePointerSM57Tilted.png" },
                  { "2x12 - Cond 87", "KnobMicrophonePointerU87.png" },
                  { "1x12 - Dyn 421", "KnobMicrophonePointerMD421Tilted.png" },
                  { "1x12 - 184", "KnobMicrophonePointerKM184Tilted.png" },
                  { "1x12 - 112", "KnobMicrophonePointerD112.png" },
                  { "8x10 - 52", "KnobMicrophonePointerB52.png" },
                  { "1x12 - Ribbon", "KnobMicrophonePointerSM57Tilted.png" } };
    for (const auto& c : cases)
        EXPECT_EQ(CabinetV2View::pointerImageFor(c.cabinet), c.strip) << c.cabinet;

    // Slots are counted from 0 in the view but from 1 in the state keys, so key 2 belongs to slot
    // 1 here.
    setText(StateIds::TracerAmpInternalCabIR2, "4x12 Cali V30 - Ribbon 121");
    view->refreshAll();
    EXPECT_EQ(view->getPointerImageName(1), "KnobMicrophonePointerR121.png");
    EXPECT_EQ(view->getSlot(1).internalBox.getText(), "4x12 Cali V30 - Ribbon 121");
}

TEST_F(CabinetV2ViewTest, BothSlotsOffDisablesAllButTheStatusToggles)
{
    processor.setHostParameter(50, 0.0f);
    processor.setHostParameter(60, 0.0f);
    view->refreshAll();
    for (int s = 0; s < 2; ++s)
    {
        auto& slot = view->getSlot(s);
        // Knobs, level, pointer, speaker and balance are disabled and also dimmed to 0.4; for the
        // remaining controls only the disabled state is checked.
        for (auto& knob : slot.knobs)
        {
            EXPECT_FALSE(knob->isEnabled());
            EXPECT_FLOAT_EQ(knob->getAlpha(), 0.4f);
        }
        for (Component* c : { (Component*)&slot.level, (Component*)&slot.pointer, (Component*)&slot.speaker })
        {
            EXPECT_FALSE(c->isEnabled());
            EXPECT_FLOAT_EQ(c->getAlpha(), 0.4f);
        }
        for (Component* c :
             { (Component*)&slot.phase, (Component*)&slot.internalBox, (Component*)&slot.externalBox,
               (Component*)&slot.internalCycle, (Component*)&slot.externalCycle, (Component*)&slot.levelText })
            EXPECT_FALSE(c->isEnabled());
        // The status toggles have to stay usable, or a slot could not be switched on again from
        // the view.
        EXPECT_TRUE(slot.internalStatus.isEnabled());
        EXPECT_TRUE(slot.externalStatus.isEnabled());
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(view->getCaption(i).isEnabled());
    EXPECT_FALSE(view->getBalance().isEnabled());
    EXPECT_FLOAT_EQ(view->getBalance().getAlpha(), 0.4f);
    EXPECT_FALSE(view->getBalanceLabel(0).isEnabled());

    // One active slot is enough to enable the balance. Its parameter at 0.25 reads as 25% on the
    // second label and the remaining 75% on the first.
    processor.setHostParameter(60, 1.0f);
    setText(StateIds::TracerAmpCabIRMode2, "TracerAmpCabIRModeExternal");
    processor.setHostParameter(61, 0.25f);
    view->refreshAll();
    auto& slot2 = view->getSlot(1);
    EXPECT_TRUE(view->getBalance().isEnabled());
    EXPECT_EQ(view->getBalanceLabel(0).getText(), "75%");
    EXPECT_EQ(view->getBalanceLabel(1).getText(), "25%");
    EXPECT_TRUE(slot2.externalBox.isEnabled());
    EXPECT_FALSE(slot2.internalBox.isEnabled());
    EXPECT_FALSE(slot2.knobs[CabinetV2View::distance]->isEnabled()) << "distance and angle: internal only";
    EXPECT_TRUE(slot2.knobs[CabinetV2View::resonance]->isEnabled());
}

class ExternalIRFolder
{
public:
    ExternalIRFolder()
    {
        // The names cover the listing rules: an upper-case extension, and c9 with c10 to tell
        // number order from letter order. A text file and a folder named like a WAV must be left
        // out.
        folder.createDirectory();
        for (const char* name : { "b.wav", "a.WAV", "c10.wav", "c9.wav", "d.wav" })
            Ferrox::test::writeImpulseWav(folder.getChildFile(name));
        folder.getChildFile("notes.txt").replaceWithText("x");
        folder.getChildFile("sub.wav").createDirectory();
    }
    ~ExternalIRFolder() { folder.deleteRecursively(); }
    // The random suffix keeps the folders of tests that run at the same time apart.
    File folder { File::getSpecialLocation(File::tempDirectory)
                      .getChildFile("brevant_external_irs_" + String(Random::getSystemRandom().nextInt())) };
};

TEST_F(CabinetV2ViewTest, ExternalMenuListsTheFolderOfAnExistingWavOnly)
{
    ExternalIRFolder irs;
    auto& box = view->getSlot(0).externalBox;
    // Without a stored path the menu offers only "Load...".
    EXPECT_EQ(box.getNumItems(), 1);
    EXPECT_EQ(box.getTextWhenNothingSelected(), "No external IR selected");

    setText(StateIds::TracerAmpExternalCabIR1, irs.folder.getChildFile("c9.wav").getFullPathName());
    view->refreshAll();
    ASSERT_EQ(box.getNumItems(), 8) << "Load..., five WAVs, Remove, Show";
    // The WAVs stand between "Load..." and "Remove" without their extensions, with c9 before c10.
    // The eighth item, which shows the file, is counted but its text is not compared.
    const char* expected[] = { "Load...", "a", "b", "c9", "c10", "d", "Remove" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(box.getItemText(i), expected[i]);
    EXPECT_EQ(box.getText(), "c9");
    auto& cycle = view->getSlot(0).externalCycle;
    // Cycling is limited to the WAV items at indices 1 to 5, so the arrows cannot land on a
    // command such as "Remove".
    EXPECT_EQ(cycle.getFirstIndex(), 1);
    EXPECT_EQ(cycle.getLastIndex(), 5);
    // Moves to the last WAV without running the change handler. Only the step to the next item
    // writes, and it wraps from index 5 to 1.
    box.setSelectedItemIndex(5, dontSendNotification);
    cycle.buttonClicked(&cycle.buttonNext);
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), irs.folder.getChildFile("a.WAV").getFullPathName())
        << "wraps to the first WAV and writes the file it lists, extension as it is";
    view->refreshAll();
    EXPECT_EQ(box.getText(), "a");
    EXPECT_EQ(view->getSlot(0).externalError.getText(), "");

    // Four ways a path can fail: no such file, the wrong type, a folder with a WAV name, and a
    // path that is not absolute. All get the same message and a menu with only "Load...".
    for (const String& bad : { irs.folder.getChildFile("missing.wav").getFullPathName(),
                               irs.folder.getChildFile("notes.txt").getFullPathName(),
                               irs.folder.getChildFile("sub.wav").getFullPathName(), String("relative/x.wav") })
    {
        setText(StateIds::TracerAmpExternalCabIR1, bad);
        view->refreshAll();
        EXPECT_EQ(box.getNumItems(), 1) << bad;
        EXPECT_EQ(box.getItemText(0), "Load...");
        EXPECT_EQ(box.getTextWhenNothingSelected(), "Error: selected external IR doesn't exist") << bad;
        EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), bad) << "the stored path stays";
    }
}

TEST_F(CabinetV2ViewTest, ChooserCancelWritesNothingRemoveWritesEmptyAndRevealGoesThroughTheSeam)
{
    ExternalIRFolder irs;
    const auto path = irs.folder.getChildFile("b.wav").getFullPathName();
    setText(StateIds::TracerAmpExternalCabIR1, path);
    view->refreshAll();
    auto& box = view->getSlot(0).externalBox;

    // The commands have fixed ids: 1 loads, 2 removes, 3 shows the file. The listed WAVs follow
    // from 4.
    box.setSelectedId(1, sendNotificationSync);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Select an Impulse Response .wav file to load...");
    EXPECT_EQ(requests[0].pattern, "*.wav");
    EXPECT_FALSE(requests[0].save);
    const bool couldUndo = processor.undoRedoHandler.canUndo();
    // An empty File stands for a cancelled chooser. Besides the path, the undo state must be
    // unchanged, so that no empty step is recorded.
    pending(File());
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), path) << "cancelled: nothing written";
    EXPECT_EQ(processor.undoRedoHandler.canUndo(), couldUndo);
    EXPECT_EQ(box.getText(), "b") << "the menu is rebuilt from the stored path";

    box.setSelectedId(1, sendNotificationSync);
    pending(irs.folder.getChildFile("d.wav"));
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), irs.folder.getChildFile("d.wav").getFullPathName());
    EXPECT_EQ(box.getText(), "d");

    box.setSelectedId(3, sendNotificationSync);
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], irs.folder.getChildFile("d.wav"));

    // Removing stores an empty path instead of deleting the entry, and the menu shrinks to
    // "Load..." again.
    box.setSelectedId(2, sendNotificationSync);
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), "");
    EXPECT_EQ(box.getNumItems(), 1);

    box.setSelectedId(1, sendNotificationSync);
    // The callback outlives the view here, so it must notice that the view is gone before it uses
    // it.
    view.reset();
    pending(irs.folder.getChildFile("a.wav"));
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), "") << "a chooser answered after the view closed writes nothing";
}

/** Files named as impulse responses that cannot play, with what the view says of each. */
struct BrokenIR
{
    // Used three times: as the file's name without extension, as the item text looked for in the
    // menu, and as the test's name.
    const char* name;
    std::function<void(const File&)> write;
    const char* message;
};

const BrokenIR brokenIRs[] = {
    { "empty", [](const File& f) { f.create(); }, "Error: selected external IR is an empty file" },
    { "text", [](const File& f) { f.replaceWithText("these are notes, not a sound"); },
      "Error: selected external IR is not a WAV or AIFF file" },
    { "cut",
      [](const File& f)
      {
          // 4800 frames make a 44-byte header and 9600 bytes of sound, 9644 in all. Half of that
          // is 4822 bytes: the header is whole but promises more sound than the file holds.
          const auto whole = Ferrox::test::makeImpulseWav(4800);
          f.replaceWithData(whole.getData(), whole.getSize() / 2);
      },
      "Error: selected external IR is damaged or cut short" },
};

class CabinetV2BrokenIRTest : public CabinetV2ViewTest, public testing::WithParamInterface<BrokenIR>
{
};

TEST_P(CabinetV2BrokenIRTest, IsRefusedWithItsReasonAndTheSlotKeepsWhatItPlayed)
{
    ExternalIRFolder irs;
    const auto broken = irs.folder.getChildFile(String(GetParam().name) + ".wav");
    // Written before the refresh below, so that the menu built from the folder includes the broken
    // file.
    GetParam().write(broken);
    const auto good = irs.folder.getChildFile("b.wav").getFullPathName();
    setText(StateIds::TracerAmpExternalCabIR1, good);
    view->refreshAll();
    auto& slot = view->getSlot(0);
    auto& box = slot.externalBox;
    // Not const, because choosing a working file in between may add an undo step; the value is
    // then taken again. The lambda below captures it by reference and sees the new one.
    bool couldUndo = processor.undoRedoHandler.canUndo();

    const auto expectRefused = [&](const char* how)
    {
        EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), good) << how << ": nothing written";
        EXPECT_EQ(processor.undoRedoHandler.canUndo(), couldUndo) << how;
        EXPECT_EQ(box.getText(), "b") << how << ": the box names what plays";
        EXPECT_EQ(slot.externalError.getText(), GetParam().message) << how;
        // A refresh rebuilds the view from the stored path, which is the good file, yet it must
        // not wipe the reason for the refusal.
        view->refreshAll();
        EXPECT_EQ(slot.externalError.getText(), GetParam().message) << how << ": the reason stays after a refresh";
    };

    // The id is looked up by text, since the position depends on how the name sorts: "cut" comes
    // before "d", "text" after it.
    int id = 0;
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText(i) == GetParam().name)
            id = box.getItemId(i);
    ASSERT_NE(id, 0) << "listed beside the others";
    box.setSelectedId(id, sendNotificationSync);
    expectRefused("from the list");

    // Id 4 is the first listed WAV. None of the broken names sorts before "a", so this holds for
    // each row.
    box.setSelectedId(4, sendNotificationSync);
    EXPECT_EQ(text(StateIds::TracerAmpExternalCabIR1), irs.folder.getChildFile("a.WAV").getFullPathName());
    EXPECT_EQ(slot.externalError.getText(), "") << "a file that plays clears the reason";
    // Puts the good file back, so the chooser route starts from the same state as the list route.
    setText(StateIds::TracerAmpExternalCabIR1, good);
    view->refreshAll();
    couldUndo = processor.undoRedoHandler.canUndo();

    box.setSelectedId(1, sendNotificationSync);
    ASSERT_TRUE(pending);
    pending(broken);
    expectRefused("from the chooser");

    // Stored by a program (a restart after the file broke): the view says why it is silent.
    setText(StateIds::TracerAmpExternalCabIR1, broken.getFullPathName());
    // A stored path has passed neither the list nor the chooser, so here the refresh itself has to
    // find the fault and report it.
    view->refreshAll();
    EXPECT_EQ(slot.externalError.getText(), GetParam().message) << "stored";
}

INSTANTIATE_TEST_SUITE_P(Files, CabinetV2BrokenIRTest, testing::ValuesIn(brokenIRs),
                         [](const testing::TestParamInfo<BrokenIR>& row) { return std::string(row.param.name); });

TEST_F(CabinetV2ViewTest, PadGesturesOfTheSecondSlot)
{
    // For the second slot 51 and 52 are X and Y and 54 is the angle; slot 1 uses 41, 42 and 44.
    processor.setHostParameter(51, 0.5f);
    processor.setHostParameter(52, 0.5f);
    processor.setHostParameter(54, 0.5f);
    view->refreshAll();
    const auto centre = view->getSlot(1).pointer.getBoundsInParent().toFloat().getCentre();
    drag(*view, centre, centre, right);
    // The recorded value is the slot index, so 1 means that the menu opened for the second slot.
    EXPECT_EQ(view->menus, std::vector<int>({ 1 }));
    drag(*view, centre, centre + Point<float>(0.0f, -71.0f), right);
    EXPECT_EQ(view->menus.size(), 1u);
    EXPECT_NEAR(processor.hostParameter(54), 1.0f, 1e-5);
    EXPECT_NEAR(processor.hostParameter(51), 0.5f, 1e-6);

    drag(*view, centre, { centre.x, 5000.0f }, left);
    // This pad starts at y 465 and is 250 pixels high, so the lower limit of 637 gives 172 / 250 =
    // 0.688. As in the view with one slot, drawing stops earlier, at 0.62, which is y 620.
    EXPECT_NEAR(processor.hostParameter(52), (637.0 - 465.0) / 250.0, 1e-4) << "0.688 at most";
    view->refreshAll();
    EXPECT_NEAR(view->getSlot(1).pointer.getBoundsInParent().toFloat().getCentreY(), 0.62 * 250 + 465, 1.5);
    EXPECT_EQ(processor.hostParameter(41), FakeBrevantProcessor::hostParameterDefault(41)) << "slot 1 untouched";
}

TEST_F(CabinetV2ViewTest, InternalPopupGroupsSizesModelsAndMicrophones)
{
    auto& box = view->getSlot(0).internalBox;
    box.refillCabinetList();
    ASSERT_EQ(box.getNumItems(), 4);
    EXPECT_EQ(box.getItemText(3), "8x10 Bass Stack - Dyn 52") << "guitar cabinets, then bass";
    // Id 3 is the third guitar cabinet, "4x12 Cali V30 - Ribbon 121". The ticks checked below must
    // lead to it through the size, the model and the microphone.
    box.setSelectedId(3, dontSendNotification);

    auto menu = box.buildPopupMenu(22);
    // These point at items inside `menu`, so they are valid only while that menu exists unchanged.
    std::vector<const PopupMenu::Item*> top;
    for (PopupMenu::MenuItemIterator it(menu); it.next();)
        top.push_back(&it.getItem());
    ASSERT_EQ(top.size(), 6u) << "header, 1x12, 4x12, separator, header, 8x10";
    EXPECT_NE(top[0]->customComponent, nullptr);
    EXPECT_FALSE(top[0]->customComponent->isTriggeredAutomatically()) << "headers are inert";
    EXPECT_EQ(top[1]->text, "1x12");
    EXPECT_FALSE(top[1]->isTicked);
    EXPECT_EQ(top[2]->text, "4x12");
    EXPECT_TRUE(top[2]->isTicked);
    EXPECT_TRUE(top[3]->isSeparator);
    EXPECT_EQ(top[5]->text, "8x10");

    std::vector<const PopupMenu::Item*> models;
    // The names split into size, model and microphone: both 4x12 entries share the model "Cali
    // V30" and therefore one submenu.
    for (PopupMenu::MenuItemIterator it(*top[2]->subMenu); it.next();)
        models.push_back(&it.getItem());
    ASSERT_EQ(models.size(), 1u) << "one model submenu holding both microphones";
    EXPECT_TRUE(models[0]->isTicked);
    std::vector<const PopupMenu::Item*> mics;
    for (PopupMenu::MenuItemIterator it(*models[0]->subMenu); it.next();)
        mics.push_back(&it.getItem());
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[0]->text, "Dyn 57");
    // The leaves carry the ids of the combo box items, so a popup result can be used directly as a
    // selection.
    EXPECT_EQ(mics[0]->itemID, 2);
    EXPECT_FALSE(mics[0]->isTicked);
    EXPECT_EQ(mics[1]->itemID, 3);
    EXPECT_TRUE(mics[1]->isTicked);

    PopupMenu missing;
    box.addCabinetSubMenus({ "2x10 Ghost - Dyn 57" }, missing);
    // The flag makes the iterator enter submenus, so the last item it visits is the microphone at
    // the bottom.
    PopupMenu::MenuItemIterator it(missing, true);
    int lastId = -1;
    while (it.next())
        lastId = it.getItem().itemID;
    EXPECT_EQ(lastId, 0) << "a name with no combo item gets id 0";

    box.popupClosed(-1);
    EXPECT_EQ(box.getSelectedId(), 3) << "a header result selects nothing";
    // A real result selects the item, writes its name to the program and changes the pointer
    // strip, without a refresh in between.
    box.popupClosed(2);
    EXPECT_EQ(text(StateIds::TracerAmpInternalCabIR1), "4x12 Cali V30 - Dyn 57");
    EXPECT_EQ(view->getPointerImageName(0), "KnobMicrophonePointerSM57Tilted.png");
}
} // namespace
