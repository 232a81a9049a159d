// The editor's popups and dialogs as a user meets them on the product a host makes (createPluginFilter() and
// createEditor()), under a window manager: opened with real mouse events through the editor's window, answered
// with keys the X server delivers, over and over and across size changes.
#include "editor/FakeWindowManager.h"
#include "editor/MidiLearnAlertWindow.h"
#include "editor/XKeySender.h"
#include "editor/shell/BrevantMainEditor.h"
#include "framework/MidiLearnHandler.h"
#include "framework/PluginProperties.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/MessagePump.h"
#include "views/devices/FooterComponent.h"
#include "views/devices/FooterPopups.h"
#include "views/programs/ProgramManagerComponent.h"
#include "views/programs/ProgramManagerDialog.h"
#include "views/programs/SidebarComponent.h"
#include "views/support/PeerMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>

namespace
{
/** The hosted processor and its editor, the editor a window of its own on the display. */
class HostedPopupsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManager.isRunning());
        // Each test starts with no user presets, as a first run does: a folder an earlier test of the process
        // made would turn this test's "Create New Folder" of the same name into a refusal.
        ASSERT_TRUE(PluginProperties::getInstance().getUserPresetsFolder().deleteRecursively());
        hosted.reset(createPluginFilter());
        ASSERT_NE(dynamic_cast<BrevantProfilerAudioProcessor*>(hosted.get()), nullptr);
        editor = dynamic_cast<BrevantMainEditor*>(hosted->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
        mouse = std::make_unique<Ferrox::test::PeerMouse>(*editor);
        ASSERT_TRUE(focusEditorWindow());
    }

    /** The editor's window takes the keyboard focus, as a window does when the user clicks it. */
    bool focusEditorWindow()
    {
        // The window manager maps a new window a little later: until then the request has no effect.
        return Ferrox::test::pumpUntil(
            [this]
            {
                if (!editor->getPeer()->isFocused())
                    editor->toFront(true);
                return editor->getPeer()->isFocused();
            },
            2000);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        mouse.reset();
        if (auto* active = hosted->getActiveEditor())
        {
            hosted->editorBeingDeleted(active);
            delete active;
        }
        hosted.reset();
    }

    /** Nothing modal is left: a click on the editor reaches its target. */
    static bool nothingModal() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }

    /** Sends keys (X names) to the editor's window, as the X server delivers typing. */
    void pressKeys(std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ASSERT_TRUE(Ferrox::test::sendKeyToWindow(editor->getWindowHandle(), Ferrox::test::keysymNamed(name)));
    }

    /** Opens a button's menu with a click and picks the item at the end of a path of item texts in the open
        menu windows, pressing each item as the menu's accessibility actions do (the item is highlighted, then
        triggered, or its submenu opened). */
    void chooseFromMenu(juce::Button& button, const juce::StringArray& path)
    {
        chooseFromMenu([&] { mouse->click(button); }, path);
    }

    /** The same with a menu that `open` opens. */
    void chooseFromMenu(const std::function<void()>& open, const juce::StringArray& path)
    {
        // Without a window manager the X focus can leave the editor's window for a moment while a menu window
        // maps; a pointer event in that moment closes the menu, as JUCE does when another application takes the
        // focus. A menu that is gone before its first item could be found is opened again, up to three times.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            ASSERT_TRUE(focusEditorWindow());
            open();
            if (Ferrox::test::pumpUntil(
                    [&]
                    {
                        auto* menu = juce::Component::getCurrentlyModalComponent();
                        return menu != nullptr && findMenuItem(*menu, path[0]) != nullptr;
                    },
                    2000))
                break;
        }
        for (const auto& text : path)
        {
            const int windowsBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
            juce::AccessibilityHandler* item = nullptr;
            ASSERT_TRUE(Ferrox::test::pumpUntil(
                [&]
                {
                    if (auto* menu = juce::Component::getCurrentlyModalComponent())
                        item = findMenuItem(*menu, text);
                    return item != nullptr;
                },
                2000))
                << "no menu item " << text;
            ASSERT_TRUE(item->getActions().invoke(juce::AccessibilityActionType::press));
            if (&text != &path.getReference(path.size() - 1))
            {
                ASSERT_TRUE(Ferrox::test::pumpUntil(
                    [&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > windowsBefore; },
                    2000))
                    << "the submenu " << text << " did not open";
            }
        }
        ASSERT_TRUE(Ferrox::test::pumpUntil(menuClosed, 2000)) << "the menu stays";
    }

    /** The menu is gone and its choice acted on: what the choice opened (a dialog) may be modal, but neither a menu
        nor the editor's hold on the typing (a component of no size) is. */
    static bool menuClosed()
    {
        auto* top = juce::Component::getCurrentlyModalComponent();
        if (top == nullptr)
            return true;
        auto* handler = top->getAccessibilityHandler();
        const bool menu = handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
        return !menu && !top->getBounds().isEmpty();
    }

    static juce::AccessibilityHandler* findMenuItem(juce::Component& menu, const juce::String& text)
    {
        for (auto* child : menu.getChildren())
        {
            auto* handler = child->getAccessibilityHandler();
            if (handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                handler->getTitle() == text)
                return handler;
            if (auto* found = findMenuItem(*child, text))
                return found;
        }
        return nullptr;
    }

    Ferrox::test::FakeWindowManager windowManager;
    std::unique_ptr<juce::AudioProcessor> hosted;
    BrevantMainEditor* editor = nullptr;
    std::unique_ptr<Ferrox::test::PeerMouse> mouse;
};

/** How a popup's window is closed. */
enum class Closing
{
    escapeKey,
    windowCloseButton
};

TEST_F(HostedPopupsTest, TheFooterPopupsOpenAtTheirScaledSizeEveryTimeAndLeaveTheEditorAnswering)
{
    auto& footer = editor->getFooter();
    auto& sidebar = editor->getSidebar();
    const auto base = editor->getEditorBaseSize();
    // Large, a window resize, Medium, Small and the starting size back, as a user goes through them.
    const juce::Point<int> startingSize { editor->getWidth(), editor->getHeight() };
    const std::function<void()> sizeChanges[] = {
        [&] {
            chooseFromMenu(sidebar.getSettingsButton(), { "Plugin Size", "Large" });
        },
        [&] { editor->setSize(base.x * 11 / 10, base.y * 11 / 10); },
        [&] {
            chooseFromMenu(sidebar.getSettingsButton(), { "Plugin Size", "Medium" });
        },
        [&] {
            chooseFromMenu(sidebar.getSettingsButton(), { "Plugin Size", "Small" });
        },
        [&] { editor->setSize(startingSize.x, startingSize.y); },
    };
    const int expectedWidths[] = { base.x * 5 / 4, base.x * 11 / 10, base.x, base.x * 3 / 4, startingSize.x };
    struct Popup
    {
        int button;
        juce::Component* content;
        int baseWidth, baseHeight;
    };
    const Popup popups[] = {
        { FooterComponent::inputLevelPopupButton, &footer.getInputLevelPopup(), InputLevelListenerComponent::baseWidth,
          InputLevelListenerComponent::baseHeight },
        { FooterComponent::transposePopupButton, &footer.getTransposePopup(), TransposeSettingsComponent::baseWidth,
          TransposeSettingsComponent::baseHeight },
    };
    for (int change = 0; change < (int)std::size(sizeChanges); ++change)
    {
        sizeChanges[change]();
        // A menu's choice arrives once the menu has closed.
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return editor->getWidth() == expectedWidths[change]; }, 2000))
            << "size change " << change << " left the width at " << editor->getWidth();
        const double scale = (double)footer.getWidth() / FooterComponent::baseWidth;
        for (const auto& popup : popups)
            for (int opening = 0; opening < 4; ++opening)
            {
                const auto closing = opening % 2 == 0 ? Closing::escapeKey : Closing::windowCloseButton;
                SCOPED_TRACE(testing::Message() << "editor width " << editor->getWidth() << ", "
                                                << popup.content->getName() << ", opening " << opening);
                mouse->click(footer.getIconButton(popup.button));
                ASSERT_TRUE(Ferrox::test::pumpUntil(
                    [&] { return footer.getPopupWindow() != nullptr && footer.getPopupWindow()->isShowing(); }, 2000))
                    << "the popup did not open";
                auto* window = footer.getPopupWindow();
                EXPECT_EQ(window->getContentComponent(), popup.content);
                EXPECT_NEAR(popup.content->getWidth(), popup.baseWidth * scale, 1.0);
                EXPECT_NEAR(popup.content->getHeight(), popup.baseHeight * scale, 1.0);

                if (opening == 3)
                {
                    // The window is resized while the popup shows (the window frame is not blocked).
                    const auto shown = popup.content->getBounds();
                    editor->setSize(editor->getWidth() + 40, editor->getHeight() + 26);
                    EXPECT_EQ(popup.content->getBounds(), shown);
                }

                juce::Component::SafePointer<juce::DialogWindow> open(window);
                if (closing == Closing::escapeKey)
                    ASSERT_TRUE(Ferrox::test::sendKeyToWindow(window->getWindowHandle(), Ferrox::test::escapeKeysym()));
                else
                    window->getPeer()->handleUserClosingWindow();
                ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return open == nullptr && nothingModal(); }, 2000))
                    << "the window stays";
                EXPECT_EQ(popup.content->getParentComponent(), &footer);
                EXPECT_FALSE(popup.content->isVisible());
                if (opening == 3)
                    editor->setSize(expectedWidths[change], editor->getHeight() - 26);
            }
    }

    // The sidebar still answers a click: its settings menu opens.
    mouse->click(sidebar.getSettingsButton());
    EXPECT_TRUE(Ferrox::test::pumpUntil([] { return !nothingModal(); }, 2000)) << "the settings menu did not open";
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
}

/** Waits for the My Presets name dialog and checks its title and the name it suggests. */
ProgramManagerDialog* waitForNameDialog(BrevantMainEditor& editor, const char* title, const char* field,
                                        const char* suggested)
{
    auto* manager = editor.getUserPresetsManager();
    if (manager == nullptr ||
        !Ferrox::test::pumpUntil(
            [&] { return manager->getCurrentDialog() != nullptr && manager->getCurrentDialog()->isShowing(); }, 2000))
    {
        ADD_FAILURE() << "no dialog \"" << title << "\"";
        return nullptr;
    }
    auto* dialog = manager->getCurrentDialog();
    EXPECT_EQ(dialog->getName(), title);
    EXPECT_NE(dialog->getTextEditor(field), nullptr);
    EXPECT_EQ(dialog->getTextEditorContents(field), suggested);
    return dialog;
}

/** Waits for the My Presets dialog `title` to show with `typed` in its field; the failure says what it reads. */
testing::AssertionResult nameDialogReads(BrevantMainEditor& editor, const juce::String& title, const char* field,
                                         const juce::String& typed)
{
    auto* manager = editor.getUserPresetsManager();
    if (manager == nullptr)
        return testing::AssertionFailure() << "no My Presets manager";
    if (Ferrox::test::pumpUntil(
            [&]
            {
                auto* dialog = manager->getCurrentDialog();
                return dialog != nullptr && dialog->isShowing() && dialog->getName() == title &&
                       dialog->getTextEditorContents(field) == typed;
            },
            2000))
        return testing::AssertionSuccess();
    auto* dialog = manager->getCurrentDialog();
    return testing::AssertionFailure() << "the field reads \""
                                       << (dialog != nullptr ? dialog->getTextEditorContents(field)
                                                             : juce::String("(no dialog)"))
                                       << "\"";
}

TEST_F(HostedPopupsTest, TheSaveMenusNameDialogsTakeTheTypingAtOnce)
{
    auto& sidebar = editor->getSidebar();
    const auto typed = [&](ProgramManagerDialog& dialog, const char* field, const char* expected)
    { return Ferrox::test::pumpUntil([&] { return dialog.getTextEditorContents(field) == expected; }, 2000); };

    // "Create Preset Folder": the typed name replaces "New Folder", and Return creates it.
    chooseFromMenu(sidebar.getSaveButton(), { "Create Preset Folder" });
    auto* folderDialog = waitForNameDialog(*editor, "Create New Folder", "BankName", "New Folder");
    ASSERT_NE(folderDialog, nullptr);
    pressKeys({ "r", "i", "f", "f", "s" });
    EXPECT_TRUE(typed(*folderDialog, "BankName", "riffs"))
        << "the field reads \"" << folderDialog->getTextEditorContents("BankName") << "\"";
    pressKeys({ "Return" });
    const auto folder = PluginProperties::getInstance().getUserPresetsFolder().getChildFile("riffs");
    ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return folder.isDirectory() && nothingModal(); }, 2000));

    // "Save As New Preset", twice: the typed name replaces "New Preset" each time; Escape cancels.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(testing::Message() << "Save As New Preset, opening " << opening);
        chooseFromMenu(sidebar.getSaveButton(), { "Save As New Preset" });
        auto* presetDialog = waitForNameDialog(*editor, "Add New Preset", "ProgramName", "New Preset");
        ASSERT_NE(presetDialog, nullptr);
        pressKeys({ "l", "e", "a", "d" });
        EXPECT_TRUE(typed(*presetDialog, "ProgramName", "lead"))
            << "the field reads \"" << presetDialog->getTextEditorContents("ProgramName") << "\"";
        pressKeys({ "Escape" });
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return !presetDialog->isVisible() && nothingModal(); }, 2000));
    }
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 0) << "cancelled: nothing is saved";
}

TEST_F(HostedPopupsTest, TypingThatWaitsBehindTheMenuChoiceReachesTheNameDialog)
{
    // On a busy machine the editor reads the choice and the first keys typed after it in one go: the keys are
    // dispatched before the menu's result opens the dialog. Here the choice (by keyboard) and the name are all
    // waiting before the editor runs again.
    struct Case
    {
        std::initializer_list<const char*> choice;
        const char* title;
        const char* field;
        const char* answer;
    };
    // The folder is made (Return), so that a preset can then be saved into it.
    const Case cases[] = { { { "Up", "Return" }, "Create New Folder", "BankName", "Return" },
                           { { "Up", "Up", "Return" }, "Add New Preset", "ProgramName", "Escape" } };
    auto& sidebar = editor->getSidebar();
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.title);
        ASSERT_TRUE(focusEditorWindow());
        mouse->click(sidebar.getSaveButton());
        ASSERT_TRUE(Ferrox::test::pumpUntil(
            [&]
            {
                auto* menu = juce::Component::getCurrentlyModalComponent();
                return menu != nullptr && findMenuItem(*menu, "Create Preset Folder") != nullptr;
            },
            2000))
            << "the save menu did not open";
        pressKeys(row.choice);
        pressKeys({ "r", "i", "f", "f", "s" });
        ASSERT_TRUE(nameDialogReads(*editor, row.title, row.field, "riffs"));
        pressKeys({ row.answer });
        ASSERT_TRUE(Ferrox::test::pumpUntil(nothingModal, 2000));
    }
    EXPECT_TRUE(PluginProperties::getInstance().getUserPresetsFolder().getChildFile("riffs").isDirectory());
}

TEST_F(HostedPopupsTest, TypingThatWaitsBehindTheSaveQuestionsButtonReachesTheNameDialog)
{
    // The Save question asks about a changed user preset: one is saved into a folder of its own, made current and
    // changed. (Without a folder "Save As New Preset" has nowhere to save and opens no name dialog.)
    auto& sidebar = editor->getSidebar();
    chooseFromMenu(sidebar.getSaveButton(), { "Create Preset Folder" });
    ASSERT_NE(waitForNameDialog(*editor, "Create New Folder", "BankName", "New Folder"), nullptr);
    pressKeys({ "r", "i", "f", "f", "s", "Return" });
    ASSERT_TRUE(Ferrox::test::pumpUntil(nothingModal, 2000));
    chooseFromMenu(sidebar.getSaveButton(), { "Save As New Preset" });
    ASSERT_NE(waitForNameDialog(*editor, "Add New Preset", "ProgramName", "New Preset"), nullptr);
    pressKeys({ "l", "e", "a", "d", "Return" });
    ASSERT_TRUE(Ferrox::test::pumpUntil(
        [&] { return nothingModal() && editor->getUserPresetsManager()->getCurrentProgramName() == "lead"; }, 2000));

    // The question's answer reaches its callback a message after the click; the name is typed before the editor
    // runs again, as on a busy machine.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        auto* gain = hosted->getParameters()[0];
        gain->setValueNotifyingHost(gain->getValue() < 0.5f ? 0.75f : 0.25f);
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return sidebar.canSaveCurrentProgram(); }, 2000));
        chooseFromMenu(sidebar.getSaveButton(), { "Save" });
        auto* question = sidebar.getSaveQuestion();
        ASSERT_NE(question, nullptr);
        auto* button = question->getButton("Save As New Preset");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return button->isShowing(); }, 2000));
        mouse->moveTo(*button);
        mouse->press(*button);
        mouse->release(*button);
        pressKeys({ "r", "i", "f", "f", "s" });
        ASSERT_TRUE(nameDialogReads(*editor, "Add New Preset", "ProgramName", "riffs"));
        pressKeys({ "Escape" });
        ASSERT_TRUE(Ferrox::test::pumpUntil(nothingModal, 2000));
    }
}

TEST_F(HostedPopupsTest, TheMidiLearnAlertTakesTheFocusAndEscapeCancelsTheLearn)
{
    auto& stomps = editor->getFooter().getViewButton(FooterComponent::stompsButton);
    auto* handler = dynamic_cast<BrevantProfilerAudioProcessor&>(*hosted).getMidiLearnHandler();
    ASSERT_NE(handler, nullptr);
    for (int learn = 0; learn < 2; ++learn)
    {
        SCOPED_TRACE(testing::Message() << "learn " << learn);
        chooseFromMenu([&] { mouse->rightClick(stomps); }, { "MIDI Learn - Preset" });
        ASSERT_TRUE(Ferrox::test::pumpUntil([&] { return handler->isLearning(); }, 2000)) << "no learn started";
        ASSERT_TRUE(Ferrox::test::pumpUntil(
            [&] { return editor->getMidiLearnAlert() != nullptr && editor->getMidiLearnAlert()->isShowing(); }, 2000))
            << "the editor's tick did not open the alert";
        auto& alert = *editor->getMidiLearnAlert();
        EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return alert.hasKeyboardFocus(true); }, 2000))
            << "the alert has no keyboard focus";

        // Escape where the user types: the window that has the keyboard focus.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* typedInto = focused != nullptr ? focused->getTopLevelComponent() : editor;
        ASSERT_TRUE(Ferrox::test::sendKeyToWindow(typedInto->getWindowHandle(), Ferrox::test::escapeKeysym()));
        EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return !handler->isLearning() && !alert.isVisible(); }, 2000))
            << "Escape did not cancel the learn";
        if (handler->isLearning())
            alert.exitModalState(1);
        ASSERT_TRUE(Ferrox::test::pumpUntil(nothingModal, 2000));
    }
}

/** A document opener on the PATH in place of the desktop's: it writes the document it was asked to open into a
    file, so the test sees what the product opened and no viewer starts. */
class RecordingDocumentOpener
{
public:
    RecordingDocumentOpener()
        : previousPath(juce::SystemStats::getEnvironmentVariable("PATH", {}))
    {
        folder.createDirectory();
        const auto opener = folder.getChildFile("xdg-open");
        // Written whole under another name, then renamed, so the test never reads half a path.
        const auto part = record.getFullPathName() + ".part";
        (void)opener.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > \"" + part + "\" && mv \"" + part + "\" \"" +
                                         record.getFullPathName() + "\"\n",
                                     false, false, "\n");
        (void)opener.setExecutePermission(true);
        ::setenv("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }
    ~RecordingDocumentOpener()
    {
        ::setenv("PATH", previousPath.toRawUTF8(), 1);
        (void)folder.deleteRecursively();
    }

    /** The document opened last; empty until one is. */
    [[nodiscard]] juce::String opened() const
    {
        return record.existsAsFile() ? record.loadFileAsString() : juce::String();
    }

private:
    juce::String previousPath;
    juce::File folder { juce::File::createTempFile("opener") };
    juce::File record { folder.getChildFile("opened") };
};

TEST_F(HostedPopupsTest, UserManualOpensTheManualTheSharedDataInstalls)
{
    const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The shared-data install puts the committed manual at the path the product reads.
    const auto committed = juce::File(source).getChildFile("resources/Manual/Qorvane Brevant User Manual.pdf");
    const auto installed = PluginProperties::getInstance().getUserManualFile().toJuceFile();
    ASSERT_TRUE(committed.existsAsFile());
    ASSERT_TRUE(installed.getParentDirectory().createDirectory());
    ASSERT_TRUE(committed.copyFileTo(installed));
    EXPECT_TRUE(committed.loadFileAsString().startsWith("%PDF-"));

    RecordingDocumentOpener opener;
    chooseFromMenu(editor->getSidebar().getSettingsButton(), { "User Manual" });
    EXPECT_TRUE(Ferrox::test::pumpUntil([&] { return opener.opened().isNotEmpty(); }, 5000)) << "nothing was opened";
    EXPECT_EQ(opener.opened(), installed.getFullPathName());
    EXPECT_TRUE(nothingModal()) << "an alert answered instead";
}
} // namespace
