/*
 * Tests controls whose behaviour depends on a native window: keyboard focus, key delivery and
 * modal state. The fixture puts one plain component on the desktop for each test, and the controls
 * are added to it or launched over it. Focus changes, clicks and dismissals arrive through the
 * message loop, so the tests poll with pumpUntil before they check the outcome.
 */
#include "EditorFixtures.h"
#include "XKeySender.h"

#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "editor/LaunchOwnedDialog.h"
#include "editor/MidiLearnAlertWindow.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** A window on the desktop holding the components under test. */
class ControlsWindowTest : public ::testing::Test
{
protected:
    // addToDesktop creates the native peer, and toFront(true) also asks for the keyboard focus
    // that the key and focus tests rely on.
    void SetUp() override
    {
        window.setSize(400, 300);
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
    }
    // Delivers what the test left in the message queue while the window still exists; the test's
    // own locals are already gone by now.
    void TearDown() override { Ferrox::test::pumpFor(10); }

    Component window;
};

TEST_F(ControlsWindowTest, EscapeClicksACloseButtonThatAskedForIt)
{
    CloseButtonX close("close", true);
    close.setBounds(10, 10, 23, 23);
    window.addAndMakeVisible(close);
    int clicks = 0;
    close.onClick = [&] { ++clicks; };
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return window.getPeer() != nullptr; }));
    // A peer exists before the window system has shown and focused the window, so the key is held
    // back a little longer.
    Ferrox::test::pumpFor(50);

    // The key is sent to the native window rather than to the button, so the whole route is
    // covered, from the peer through the shortcut to onClick.
    ASSERT_TRUE(Ferrox::test::sendKeyToWindow(window.getPeer()->getNativeHandle(), Ferrox::test::escapeKeysym()));
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return clicks == 1; }));
}

TEST_F(ControlsWindowTest, MidiLearnAlertCancelsWithOneOnEscapeOrAClickOutside)
{
    for (const bool byEscape : { true, false })
    {
        auto alert = std::make_unique<MidiLearnAlertWindow>();
        EXPECT_EQ(alert->getName(), "MIDI Learn");
        EXPECT_TRUE(alert->isAlwaysOnTop());
        ASSERT_EQ(alert->getNumButtons(), 1);
        // Stands for "not dismissed yet"; the polling below waits for it to change.
        int result = -1;
        // The last argument keeps JUCE from deleting the alert on dismissal, because the
        // unique_ptr already owns it.
        alert->enterModalState(true, ModalCallbackFunction::create([&](int r) { result = r; }), false);
        Ferrox::test::pumpFor(20);

        if (byEscape)
        {
            // Called through the base class, where keyPressed is public; being virtual, it still
            // runs the alert's own override.
            static_cast<Component*>(alert.get())->keyPressed(KeyPress(KeyPress::escapeKey));
        }
        else
        {
            // A press on another window while the alert is modal.
            auto* peer = window.getPeer();
            ASSERT_NE(peer, nullptr);
            const auto now = Time::currentTimeMillis();
            // The press lands on a component blocked by the modal alert. JUCE reports that to the
            // modal component as an input attempt, and the alert has to answer it by closing with
            // 1.
            peer->handleMouseEvent(MouseInputSource::InputSourceType::mouse, { 5.0f, 5.0f },
                                   ModifierKeys(ModifierKeys::leftButtonModifier), MouseInputSource::defaultPressure,
                                   MouseInputSource::defaultOrientation, now);
            peer->handleMouseEvent(MouseInputSource::InputSourceType::mouse, { 5.0f, 5.0f }, ModifierKeys(),
                                   MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation, now + 1);
        }
        EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return result != -1; })) << byEscape;
        EXPECT_EQ(result, 1) << byEscape;
    }
}

TEST_F(ControlsWindowTest, IconTextEditorShowsClearButtonAndPlaceholderByFocus)
{
    IconTextEditor editor("search");
    Component other;
    // A plain component refuses keyboard focus by default, and the test needs somewhere to move
    // the focus to.
    other.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(other);
    other.setBounds(0, 100, 50, 50);
    window.addAndMakeVisible(editor);
    editor.setBounds(0, 0, 200, 30);
    Path cross;
    cross.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    DrawablePath image;
    image.setPath(cross);
    image.setFill(Colours::white);
    editor.setClearButton(&image, Colours::white);
    editor.setClearButtonAlwaysVisible(false);
    int focusGains = 0;
    editor.onFocusGained = [&](Component::FocusChangeType) { ++focusGains; };
    editor.setText("drive", false);
    // There is text to clear, but with "always visible" switched off the button also waits for
    // focus.
    EXPECT_FALSE(editor.getClearButton()->isVisible());

    editor.grabKeyboardFocus();
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return editor.hasKeyboardFocus(true); }));
    EXPECT_EQ(focusGains, 1);
    EXPECT_TRUE(editor.getClearButton()->isVisible());

    other.grabKeyboardFocus();
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return other.hasKeyboardFocus(false); }));
    EXPECT_FALSE(editor.getClearButton()->isVisible());

    // The placeholder shows only while empty and unfocused.
    editor.setText({}, false);
    editor.setPlaceholderText("Search");
    editor.setPlaceholderColour(Colours::white);
    // Counts the pixels brighter than half on a black ground, so white placeholder text shows up
    // as a large number and a caret as a small one.
    auto brightPixels = [&]
    {
        const auto painted = Ferrox::test::paintComponent(editor, Colours::black);
        int bright = 0;
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                bright += painted.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return bright;
    };
    const int unfocused = brightPixels();
    editor.grabKeyboardFocus();
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return editor.hasKeyboardFocus(false); }));
    const int focused = brightPixels(); // the caret only
    // A ratio is used since exact counts depend on how the font is rendered. Should the caret be
    // in its hidden phase and focused be 0, at least one bright pixel is still required without
    // focus.
    EXPECT_GT(unfocused, 3 * focused) << unfocused << " " << focused;
}

TEST_F(ControlsWindowTest, OwnedDialogIsHeldInItsSlotUntilDismissed)
{
    Component* slot = nullptr;
    // Used by both launches and destroyed by this scope, so the dialogs must not take ownership of
    // it.
    Component content;
    content.setSize(120, 80);
    auto* first =
        launchOwnedDialog(slot, "Input Level Listener", &content, &window, Colours::black, true, false, false, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot, first);
    EXPECT_EQ(first->getName(), "Input Level Listener");
    EXPECT_TRUE(first->isCurrentlyModal());

    // A second launch replaces (and deletes) the first.
    Component::SafePointer<Component> firstAlive(first);
    auto* second =
        launchOwnedDialog(slot, "Transpose Settings", &content, &window, Colours::black, true, false, false, true);
    // A SafePointer turns null when its component is deleted, so this proves the deletion, which
    // the raw pointer first could not.
    EXPECT_EQ(firstAlive, nullptr);
    EXPECT_EQ(slot, second);

    // Dismissal is completed through the message loop, so the slot is cleared some time after this
    // call returns.
    second->exitModalState(0);
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return slot == nullptr; }));
}
} // namespace
