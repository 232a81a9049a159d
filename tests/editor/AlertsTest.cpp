/*
 * Exercises the alert windows that open inside a parent component instead of on the desktop. The
 * fixture supplies a visible parent and a Recorder callback that writes the answer and its own
 * deletion into fixture members. Closing an alert is asynchronous, so tests trigger a key or
 * button, then pump the message loop until the window or callback is gone, and only then read the
 * result.
 */
#include "EditorFixtures.h"

#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"

#include <gtest/gtest.h>

using namespace juce;

namespace
{
/** Records the result and its own deletion. */
struct Recorder : ModalComponentManager::Callback
{
    // Keeps references to the caller's variables, which must outlive the callback because its
    // destructor writes to one of them.
    Recorder(int& r, bool& d)
        : result(r)
        , deleted(d)
    {
    }
    ~Recorder() override { deleted = true; }
    void modalStateFinished(int value) override { result = value; }
    int& result;
    bool& deleted;
};

class AlertsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Alerts take the keyboard focus, which needs a parent on the screen.
        parent->setSize(600, 400);
        parent->addToDesktop(0);
        parent->setVisible(true);
    }
    // Lets pending deletions run while the fixture's members still exist; a Recorder destroyed
    // later would write to a dead flag.
    void TearDown() override { Ferrox::test::pumpFor(10); }

    // The pointer is handed over to the alert functions, and the tests check through
    // callbackDeleted that it is freed.
    Recorder* recorder() { return new Recorder(result, callbackDeleted); }

    std::unique_ptr<Component> parent = std::make_unique<Component>();
    // No button answers -99, so this value means the callback was not called.
    int result = -99;
    bool callbackDeleted = false;
};

TEST_F(AlertsTest, ChildAlertIsBuiltHiddenInFrontWithTheGivenLookAndFeel)
{
    // A sibling that is already visible gives the order something to prove: the alert has to land
    // above it.
    Component other;
    parent->addAndMakeVisible(other);
    std::unique_ptr<AlertWindow> alert(makeChildAlertWindow(MessageBoxIconType::WarningIcon, "Error", "Message",
                                                            parent.get(), &getPelivoLookAndFeel()));
    EXPECT_EQ(alert->getParentComponent(), parent.get());
    EXPECT_EQ(parent->getIndexOfChildComponent(alert.get()), parent->getNumChildComponents() - 1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(alert->isAlwaysOnTop());
    EXPECT_FALSE(alert->isOpaque());
    EXPECT_EQ(&alert->getLookAndFeel(), &getPelivoLookAndFeel());

    // A null look-and-feel leaves the alert with the one it inherits from its parent.
    std::unique_ptr<AlertWindow> inherits(
        makeChildAlertWindow(MessageBoxIconType::NoIcon, "t", "m", parent.get(), nullptr));
    EXPECT_EQ(&inherits->getLookAndFeel(), &parent->getLookAndFeel());
}

TEST_F(AlertsTest, ConfirmAnswersOneForReturnAndZeroForEscape)
{
    for (const auto& [key, expected] : { std::pair { KeyPress::returnKey, 1 }, std::pair { KeyPress::escapeKey, 0 } })
    {
        // Reset for each key, so the second round cannot pass on the results of the first.
        result = -99;
        callbackDeleted = false;
        // SafePointer turns null when the component is deleted, so the test can watch for the
        // deletion without touching freed memory.
        Component::SafePointer<AlertWindow> alert =
            showConfirmAlert(MessageBoxIconType::QuestionIcon, "Load", "Load it?", "OK", "Cancel", parent.get(),
                             recorder(), &getPelivoLookAndFeel());
        EXPECT_TRUE(alert->isCurrentlyModal());
        EXPECT_TRUE(alert->isVisible());
        // Called through Component, where keyPressed is public; virtual dispatch still reaches the
        // alert's own handler.
        static_cast<Component*>(alert.getComponent())->keyPressed(KeyPress(key));
        EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr; })) << "JUCE deletes the alert";
        EXPECT_EQ(result, expected);
        EXPECT_TRUE(callbackDeleted);
    }
}

TEST_F(AlertsTest, ThreeButtonAlertAnswersTwoForTheMiddleButton)
{
    Component::SafePointer<AlertWindow> alert =
        showThreeButtonAlert(MessageBoxIconType::WarningIcon, "Save", "Save changes?", "Save", "Discard", "Cancel",
                             parent.get(), recorder(), &getPelivoLookAndFeel());
    ASSERT_EQ(alert->getNumButtons(), 3);
    // Button indices start at 0, so 1 is Discard. The click is delivered through the message loop
    // and takes effect while pumping.
    alert->getButton(1)->triggerClick();
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr; }));
    EXPECT_EQ(result, 2);
}

TEST_F(AlertsTest, MessageAlertAnswersZeroForReturnAndGrowsByTheExtraHeight)
{
    // An alert with the same texts and button gives the reference height, so the check does not
    // depend on fonts or theme.
    auto* alert =
        makeChildAlertWindow(MessageBoxIconType::WarningIcon, "Error", "Failed", parent.get(), &getPelivoLookAndFeel());
    alert->addButton("Close", 0);
    const int heightBefore = alert->getHeight();
    delete alert;

    Component::SafePointer<AlertWindow> shown = showMessageAlert(
        MessageBoxIconType::WarningIcon, "Error", "Failed", "Close", parent.get(), recorder(), &getPelivoLookAndFeel());
    // The shown alert is 8 pixels taller and still centred, so the extra height must be applied
    // before it is placed.
    EXPECT_EQ(shown->getHeight(), heightBefore + 8);
    EXPECT_EQ(shown->getBounds().getCentre(), parent->getLocalBounds().getCentre());
    static_cast<Component*>(shown.getComponent())->keyPressed(KeyPress(KeyPress::returnKey));
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return shown == nullptr; }));
    EXPECT_EQ(result, 0);
}

TEST_F(AlertsTest, ParentDeletedWhileOpenSkipsTheCallbackAndDeletesBoth)
{
    Component::SafePointer<AlertWindow> alert = showConfirmAlert(
        MessageBoxIconType::QuestionIcon, "t", "m", "OK", "Cancel", parent.get(), recorder(), &getPelivoLookAndFeel());
    // Deleting the parent ends the modal state without an answer: the callback is freed but result
    // keeps its starting value.
    parent.reset();
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return alert == nullptr && callbackDeleted; }));
    EXPECT_EQ(result, -99);
}

TEST_F(AlertsTest, KeptWindowIsRemovedFromItsParentButNotDeleted)
{
    // The unique_ptr owns this window. If closing deleted it as well, it would be freed twice.
    std::unique_ptr<AlertWindow> alert(showConfirmAlert(MessageBoxIconType::NoIcon, "t", "m", "OK", "Cancel",
                                                        parent.get(), recorder(), &getPelivoLookAndFeel(), true, 8));
    static_cast<Component*>(alert.get())->keyPressed(KeyPress(KeyPress::returnKey));
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return callbackDeleted; }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(alert->getParentComponent(), nullptr);
}
} // namespace
