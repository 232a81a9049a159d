#pragma once

#include "content/CachedResampledImage.h"
#include "editor/CustomConcertinaPanel.h"
#include "editor/FileOpener.h"
#include "editor/MenuTypingHold.h"
#include "editor/SidebarNavigation.h"
#include "framework/AudioApplicationEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ProgramViewsProcessor;

namespace Ferrox
{
class Program;
class SoftwareUpdateSidebarComponent;
} // namespace Ferrox

/** The column at the editor's left edge: a stack of section rows (Discover, the user's library, favourites,
    capturing a trace, the mix assistant, the user's profile, the software update) that switch the editor's
    large views, and four foot buttons: global settings, save, undo and redo. It keeps no state beyond its
    icons: the selected row and the undo/redo visibility are recomputed on every full refresh (every fourth
    editor tick) and after every row press. Menus and the save question are asynchronous and do nothing once
    the sidebar is gone. Base size 182 x 758. @messageThread */
class SidebarComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 182;
    static constexpr int baseHeight = 758;
    static constexpr int headerHeight = 35;

    /** The rows, top to bottom (the filler below the update row has no action). */
    enum class Section
    {
        discover,
        myLibrary,
        myFavorites,
        captureMyGear,
        toneAssistant,
        myProfile,
        softwareUpdate,
        none
    };
    static constexpr int numSections = 7;

    /** Settings menu ids. */
    enum SettingsMenuIds
    {
        audioMidiId = 1,
        smallSizeId,
        mediumSizeId,
        largeSizeId,
        lightThemeId,
        darkThemeId,
        userManualId
    };

    /** Save menu ids. */
    enum SaveMenuIds
    {
        createFolderId = 1,
        saveAsNewId = 2,
        saveId = 3
    };

    /** The text of the settings menu's last, disabled line. */
    [[nodiscard]] static juce::String getVersionLine();

    SidebarComponent(ProgramViewsProcessor& processor, SidebarNavigation& editor, const juce::String& componentName);
    ~SidebarComponent() override;

    void refreshAll() override;
    void onResized() override;
    void buttonClicked(juce::Button* button) override;

    /** Reloads the section icons, the foot-button drawables and the update row's theme. */
    void updateIcons();
    /** Selects the row matching what the editor shows (update view, mix assistant, profile page, library tabs,
        favourites, Tracer, Discover page, first match wins); the others are unselected. */
    void updateSelectedSection();
    /** What a press on a row does, ending with updateSelectedSection(). */
    void pressSection(Section section);
    /** Opens the My Presets tab when needed and asks the manager to save the current program as a new preset. */
    void saveAsNewPreset();

    [[nodiscard]] juce::PopupMenu createSettingsMenu() const;
    void handleSettingsMenuResult(int result);
    [[nodiscard]] juce::PopupMenu createSaveMenu() const;
    void handleSaveMenuResult(int result);
    /** "Save" is offered for a current program that is not read-only, not "Default", and modified or unsaved. */
    [[nodiscard]] bool canSaveCurrentProgram() const;

    [[nodiscard]] Section getSelectedSection() const;
    [[nodiscard]] CustomConcertinaPanel& getSectionStack() noexcept { return sections; }
    [[nodiscard]] CustomConcertinaPanel::PanelHeader* getSectionHeader(Section section) const;
    [[nodiscard]] juce::DrawableButton& getUndoButton() noexcept { return buttonUndo; }
    [[nodiscard]] juce::DrawableButton& getRedoButton() noexcept { return buttonRedo; }
    [[nodiscard]] juce::DrawableButton& getSettingsButton() noexcept { return buttonSettings; }
    [[nodiscard]] juce::DrawableButton& getSaveButton() noexcept { return buttonSave; }
    /** The "Save" question while it is open, else null. */
    [[nodiscard]] juce::AlertWindow* getSaveQuestion() const noexcept { return saveQuestion.getComponent(); }

private:
    void rebuildHeaders();
    void showMenu(juce::PopupMenu menu, juce::Button& button, void (SidebarComponent::*handler)(int));
    void askToSave();
    void applyTheme(int mode);
    /** Opens the manual; shows the "Error" box when it is missing or no program opens it. */
    void openUserManual();
    void showLibraryTabUnlessShown();

    CustomConcertinaPanel sections;
    SidebarNavigation& editor;
    ProgramViewsProcessor& processor;
    std::array<std::pair<std::shared_ptr<CachedResampledImage>, std::shared_ptr<CachedResampledImage>>, 6> icons;
    juce::DrawableButton buttonUndo { "buttonUndo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonRedo { "buttonRedo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonSettings { "buttonSettings", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonSave { "buttonSave", juce::DrawableButton::ImageFitted };

    /** The content component of each row (owned by the stack), by Section order, then the filler. */
    std::array<juce::Component*, numSections + 1> contents {};
    Ferrox::SoftwareUpdateSidebarComponent* updateHeader = nullptr;
    juce::Component::SafePointer<juce::AlertWindow> saveQuestion;
    FileOpener manualOpener;
    /** Keeps what is typed after a menu choice for the dialog the choice opens. */
    MenuTypingHold menuTyping { *this };

    JUCE_DECLARE_NON_COPYABLE(SidebarComponent)
};
