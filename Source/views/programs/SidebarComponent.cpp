/*
 * Draws the sidebar and turns presses on its rows and foot buttons into calls on the editor, the
 * undo history and the presets manager. A row press goes through pressSection(), which shows and
 * hides the editor's views and then asks the editor what is showing, so the highlight follows the
 * editor and not the press. Foot buttons either act on the undo history at once or open a menu,
 * whose result comes back later through a handler method. Saving reads the current program inside
 * a short read scope and leaves the work to the presets manager. Section values double as panel,
 * header and icon indexes, so their order matters throughout.
 */
#include "views/programs/SidebarComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ChildAlerts.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/ComponentResizeHelper.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "views/programs/AudioSettingsDialogSeam.h"
#include "views/programs/PresetConcertinaPanelHeader.h"
#include "views/programs/ProgramManagerComponent.h"
#include "views/programs/ProgramViewsProcessor.h"
#include "views/programs/SoftwareUpdateSidebarComponent.h"

namespace
{
// The six rows with a header of their own: title and icon.
struct RowSpec
{
    const char* title;
    SidebarIcon icon;
};
// Indexed by Section value, so the entries must keep the order of the enum's first six values. The
// update row has no entry because the constructor gives it a header component of its own.
constexpr std::array<RowSpec, 6> rowSpecs { {
    { "Discover", SidebarIcon::discover },
    { "My Library", SidebarIcon::presets },
    { "My Favorites", SidebarIcon::favorites },
    { "Capture My Gear", SidebarIcon::tracer },
    { "Tone Assistant", SidebarIcon::mixAssistant },
    { "My Profile", SidebarIcon::account },
} };

// The build the version line names, beside the descriptor's version.
constexpr const char* buildDate = "2025.12";
constexpr const char* buildArchitecture = "x86_64";

constexpr int myPresetsTab = 0;

// The icons are drawn in black, which is swapped here for the theme's text colour. The result is
// null when the entry cannot be loaded, and the caller then leaves the button's images as they
// were.
std::unique_ptr<juce::Drawable> themedDrawable(const char* entry)
{
    auto drawable = ThemeImageSource::getDrawable(entry);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, BrevantLookAndFeel::getInstance().getTextColour());
    return drawable;
}

PelivoLookAndFeelImpl& saveQuestionLookAndFeel()
{
    // A static object outlives every save question that uses it, even one still open after the
    // sidebar has been deleted.
    static PelivoLookAndFeelImpl lookAndFeel;
    return lookAndFeel;
}
} // namespace

juce::String SidebarComponent::getVersionLine()
{
    return "v" + PluginProperties::getInstance().getVersionText(false).toJuceString() + " " + buildDate + " " +
           buildArchitecture;
}

SidebarComponent::SidebarComponent(ProgramViewsProcessor& p, SidebarNavigation& e, const juce::String& componentName)
    : AudioApplicationEditor(p.getAudioApplication(), componentName)
    , editor(e)
    , processor(p)
{
    // Panels are added in Section order because the index is the only link between a row and its
    // section: getSectionHeader() asks the stack for the panel at the section's value. Each
    // callback captures its own copy of `section`.
    for (int i = 0; i < numSections; ++i)
    {
        const auto section = (Section)i;
        sections.addPanelWithCallbacks(-1, [this, section](const juce::MouseEvent&) { pressSection(section); }, {});
        contents[(size_t)i] = sections.getPanel(i);
    }
    auto update = std::make_unique<Ferrox::SoftwareUpdateSidebarComponent>();
    update->setName("SoftwareUpdateSidebarComponent");
    // The plain pointer is taken before release() empties the unique_ptr; updateIcons() needs it
    // later to pass theme changes on to the update row.
    updateHeader = update.get();
    sections.setCustomPanelHeader(contents[(size_t)Section::softwareUpdate], update.release(), true);

    auto filler = std::make_unique<juce::Component>("Dummy");
    // The filler goes in after the seven rows, at index 7, so indexes 0 to 6 stay equal to the
    // Section values. It gets no press callback.
    contents[numSections] = filler.get();
    sections.addPanel(-1, filler.release(), true);
    addAndMakeVisible(sections);

    const std::pair<juce::DrawableButton*, const char*> tips[] = {
        { &buttonSettings, "Global Settings" },
        { &buttonSave, "Save Preset" },
        { &buttonUndo, "Undo" },
        { &buttonRedo, "Redo" },
    };
    for (const auto& [button, tip] : tips)
    {
        button->setTooltip(tip);
        button->setEdgeIndent(0);
        addMakeVisibleAndListen(button);
    }

    setFullRefreshDivider(4);
    setWantsKeyboardFocus(false);
    enableResizeHelper(baseWidth, baseHeight);
    // This comes last because it needs the panels in `contents` to attach headers to, and
    // `updateHeader` to refresh the update row.
    updateIcons();
}

// An open save question belongs to the editor; its answer finds the sidebar gone and does nothing.
SidebarComponent::~SidebarComponent() = default;

void SidebarComponent::updateIcons()
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i] = { CachedResampledImage::create(laf.getSidebarIconOffImage(rowSpecs[i].icon)),
                     CachedResampledImage::create(laf.getSidebarIconOnImage(rowSpecs[i].icon)) };
    // The headers are built from `icons`, so the array has to be refilled first; otherwise the
    // rows would keep the previous theme's images.
    rebuildHeaders();

    const std::pair<juce::DrawableButton*, const char*> images[] = {
        { &buttonSettings, "IconInputLevelListener.svg" },
        { &buttonSave, "IconSave2.svg" },
        { &buttonUndo, "IconUndo.svg" },
        { &buttonRedo, "IconRedo.svg" },
    };
    for (const auto& [button, entry] : images)
    {
        if (const auto drawable = themedDrawable(entry))
            button->setImages(drawable.get());
    }
    if (updateHeader != nullptr)
        updateHeader->updateIcons();
}

void SidebarComponent::rebuildHeaders()
{
    // Headers keep their icons by value: a theme change gives each row a new header with the new icon pair.
    for (size_t i = 0; i < rowSpecs.size(); ++i)
    {
        // A new header starts without the old one's state, so the selection is read before the
        // replacement and put back on the new header. On the first call a row may have no header
        // yet, which counts as unselected.
        const bool wasSelected = getSectionHeader((Section)i) != nullptr && getSectionHeader((Section)i)->isSelected();
        std::unique_ptr<CustomConcertinaPanel::PanelHeader> header;
        if ((Section)i == Section::myLibrary)
            header = std::make_unique<PresetConcertinaPanelHeader>(icons[i].first, icons[i].second, rowSpecs[i].title);
        else
            header = std::make_unique<CustomConcertinaPanel::PanelHeader>(icons[i].first, icons[i].second,
                                                                          rowSpecs[i].title);
        header->setName(rowSpecs[i].title);
        header->setSelected(wasSelected);
        sections.setCustomPanelHeader(contents[i], header.release(), true);
    }
}

// Lays out in base units multiplied by the helper's scale. At a scale of 1.5 the stack becomes 273
// x 1137 and a header 52 high, since 52.5 is cut down and not rounded. Without a helper there is
// no scale to work from, so nothing is placed.
void SidebarComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const double scale = helper->getScaleFactor();
    sections.setBounds(0, 0, juce::roundToInt(baseWidth * scale), juce::roundToInt(baseHeight * scale));
    for (int i = 0; i < numSections; ++i)
        sections.setPanelHeaderSize(contents[(size_t)i], int(scale * headerHeight));

    // Foot buttons are centred 26 base units above the bottom edge, at y 732. For the settings
    // button the centre is int(182 * 0.175) = 31, so its 20 x 20 box starts at (21, 722) before
    // scaling.
    const int footY = baseHeight - 26;
    constexpr int buttonSize = 20;
    // The helper places by top-left corner; the buttons are given by their centres.
    const auto place = [&](juce::Component& button, int centreX)
    { helper->setScaledBounds(button, centreX - buttonSize / 2, footY - buttonSize / 2, buttonSize, buttonSize); };
    place(buttonSettings, int(baseWidth * 0.175));
    place(buttonSave, int(baseWidth * 0.4));
    place(buttonUndo, int(baseWidth * 0.6));
    place(buttonRedo, int(baseWidth * 0.825));
}

// A button with nothing to undo or redo is hidden, not greyed out. Clicking one does not update
// this itself; the next refresh does.
void SidebarComponent::refreshAll()
{
    const auto& history = processor.getAudioApplication().undoRedoHandler;
    buttonUndo.setVisible(history.canUndo());
    buttonRedo.setVisible(history.canRedo());
    updateSelectedSection();
}

// The order of the tests decides when several views are up at once. A press on the update row
// leaves the Discover page number as it was, so the update view is tested before the pages; a
// press on My Profile does not hide the library tabs, so page 2 is tested before them.
SidebarComponent::Section SidebarComponent::getSelectedSection() const
{
    using View = SidebarNavigation::View;
    if (editor.isViewShowing(View::softwareUpdate))
        return Section::softwareUpdate;
    if (editor.isViewShowing(View::mixAssistantPopup))
        return Section::toneAssistant;
    if (editor.getDiscoverPage() == 2)
        return Section::myProfile;
    if (editor.isViewShowing(View::libraryTabs))
        return Section::myLibrary;
    if (editor.isViewShowing(View::favouritesBrowser))
        return Section::myFavorites;
    if (editor.isViewShowing(View::tracer))
        return Section::captureMyGear;
    if (editor.getDiscoverPage() == 1)
        return Section::discover;
    return Section::none;
}

void SidebarComponent::updateSelectedSection()
{
    const auto selected = getSelectedSection();
    for (int i = 0; i < numSections; ++i)
        if (auto* header = getSectionHeader((Section)i))
            header->setSelected((Section)i == selected);
}

CustomConcertinaPanel::PanelHeader* SidebarComponent::getSectionHeader(Section section) const
{
    // Section::none has the value 7, which is also the filler's panel index. Without this test the
    // caller would be handed the filler's header, if it has one, in place of null.
    return section == Section::none ? nullptr : sections.getPanelHeader((int)section);
}

void SidebarComponent::pressSection(Section section)
{
    using View = SidebarNavigation::View;
    switch (section)
    {
        case Section::discover:
            editor.hideView(View::mixAssistantPopup);
            editor.hideView(View::favouritesBrowser);
            editor.hideView(View::libraryTabs);
            editor.showDiscoverPage(1);
            editor.hideView(View::packBrowser);
            break;
        case Section::myLibrary:
            editor.showDiscoverPage(0);
            editor.hideView(View::mixAssistantPopup);
            editor.hideView(View::favouritesBrowser);
            editor.toggleLibraryTabs();
            break;
        case Section::myFavorites:
            editor.showDiscoverPage(0);
            editor.hideView(View::mixAssistantPopup);
            editor.toggleFavouritesBrowser(true);
            editor.hideView(View::libraryTabs);
            break;
        case Section::captureMyGear:
            editor.showDiscoverPage(0);
            editor.hideView(View::mixAssistantPopup);
            editor.hideView(View::favouritesBrowser);
            editor.hideView(View::libraryTabs);
            editor.showTracer(0, { { -1, -1 } });
            break;
        case Section::toneAssistant:
            editor.showDiscoverPage(0);
            editor.hideView(View::libraryTabs);
            editor.hideView(View::favouritesBrowser);
            editor.hideView(View::tracer);
            editor.toggleMixAssistant();
            break;
        case Section::myProfile:
            editor.showDiscoverPage(2);
            editor.hideView(View::favouritesBrowser);
            editor.hideView(View::mixAssistantPopup);
            break;
        case Section::softwareUpdate:
            editor.hideView(View::libraryTabs);
            editor.hideView(View::favouritesBrowser);
            editor.hideView(View::mixAssistantPopup);
            editor.showSoftwareUpdateView();
            break;
        case Section::none:
            break;
    }
    // Several cases toggle a view, so a press may also close it. Asking the editor afterwards
    // keeps a row from staying lit for a view that is not showing.
    updateSelectedSection();
}

void SidebarComponent::buttonClicked(juce::Button* button)
{
    auto& history = processor.getAudioApplication().undoRedoHandler;
    if (button == &buttonSettings)
        showMenu(createSettingsMenu(), buttonSettings, &SidebarComponent::handleSettingsMenuResult);
    else if (button == &buttonSave)
        showMenu(createSaveMenu(), buttonSave, &SidebarComponent::handleSaveMenuResult);
    else if (button == &buttonUndo)
        (void)history.undo();
    else if (button == &buttonRedo)
        (void)history.redo();
}

// The menu returns at once and `handler` runs later with the chosen id, provided the sidebar still
// exists. JUCE uses 0 for a dismissed menu, which is why the ids start at 1; a 0 would fall into
// the handlers' default branch. Items are 22 high before scaling, for example int(1.25 * 22) = 27,
// and the scale is 1 when there is no helper.
void SidebarComponent::showMenu(juce::PopupMenu menu, juce::Button& button, void (SidebarComponent::*handler)(int))
{
    const auto* helper = getResizeHelper();
    const double scale = helper != nullptr ? helper->getScaleFactor() : 1.0;
    juce::Component::SafePointer<SidebarComponent> safeThis(this);
    menuTyping.showMenu(std::move(menu),
                        juce::PopupMenu::Options().withTargetComponent(&button).withStandardItemHeight(int(scale * 22)),
                        [safeThis, handler](int result)
                        {
                            if (auto* sidebar = safeThis.getComponent())
                                (sidebar->*handler)(result);
                        });
}

juce::PopupMenu SidebarComponent::createSettingsMenu() const
{
    juce::PopupMenu menu;
    // In a plug-in the host owns the audio and MIDI devices, so the entry is offered in the
    // standalone application alone.
    if (processor.getAudioApplication().wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        menu.addItem(audioMidiId, "Audio & MIDI");

    juce::PopupMenu sizes;
    sizes.addItem(smallSizeId, "Small");
    sizes.addItem(mediumSizeId, "Medium");
    sizes.addItem(largeSizeId, "Large");
    menu.addSubMenu("Plugin Size", sizes);

    // A value of 0 means dark and any other value light. Without a setting object the value counts
    // as 0, so Dark is ticked.
    const auto* theme = PluginGlobalSettings::getInstance().getGuiTheme();
    const int themeValue = theme != nullptr ? theme->getValue() : 0;
    juce::PopupMenu appearance;
    appearance.addItem(lightThemeId, "Light", true, themeValue != 0);
    appearance.addItem(darkThemeId, "Dark", true, themeValue == 0);
    menu.addSubMenu("Appearance", appearance);

    menu.addItem(userManualId, "User Manual");

    juce::PopupMenu::Item version(getVersionLine());
    version.setEnabled(false);
    version.setColour(BrevantLookAndFeel::getInstance().getSecondaryColour());
    menu.addItem(std::move(version));
    return menu;
}

void SidebarComponent::handleSettingsMenuResult(int result)
{
    // Sizes are computed from the base size and not from the current one, so choosing the same
    // entry twice gives the same result. A base width of 1001 gives int(750.75) = 750 for Small
    // and int(1251.25) = 1251 for Large.
    const auto base = editor.getEditorBaseSize();
    switch (result)
    {
        case audioMidiId:
            // Nothing to report when the main window cannot be found.
            (void)AudioSettingsDialogSeam::open();
            break;
        case smallSizeId:
            editor.setEditorSize(int(base.x * 0.75), int(base.y * 0.75));
            break;
        case mediumSizeId:
            editor.setEditorSize(base.x, base.y);
            break;
        case largeSizeId:
            editor.setEditorSize(int(base.x * 1.25), int(base.y * 1.25));
            break;
        case lightThemeId:
            applyTheme(1);
            break;
        case darkThemeId:
            applyTheme(0);
            break;
        case userManualId:
            openUserManual();
            break;
        default:
            break;
    }
}

void SidebarComponent::applyTheme(int mode)
{
    // The setting is written before the theme changes, so views re-coloured by the change read the new value.
    if (auto* theme = PluginGlobalSettings::getInstance().getGuiTheme())
    {
        theme->setValue(mode);
        const auto saved = theme->save();
        // The theme still changes for this session; the failure is only logged (the menu has no error box).
        if (!saved.ok)
            juce::Logger::writeToLog("GUI Theme not saved: " + saved.message.toJuceString());
        // The mode is read back from the setting, so the look and feel gets what the setting holds
        // after setValue() and not the raw argument.
        BrevantLookAndFeel::getInstance().setThemeMode(theme->getValue(), true);
        return;
    }
    // Without a setting object the theme is still switched, but nothing is stored.
    BrevantLookAndFeel::getInstance().setThemeMode(mode, true);
}

void SidebarComponent::openUserManual()
{
    // A missing manual is passed on as an empty File, so that case and a refusal to open the file
    // end in the same callback and show one message.
    const auto manual = PluginProperties::getInstance().getUserManualFile().toJuceFile();
    // The opener is a member: once the sidebar is gone a late refusal calls nothing.
    manualOpener.open(manual.existsAsFile() ? manual : juce::File(),
                      [this]
                      {
                          (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error",
                                                 "Manual not found - please reinstall the application", "OK",
                                                 &editor.getEditorComponent(), nullptr, nullptr);
                      });
}

// `program` is looked up through `reader` and used no further than the return statement, while the
// scope is still open. Keep it that way: the pointer must not be stored or returned.
bool SidebarComponent::canSaveCurrentProgram() const
{
    auto& application = processor.getAudioApplication();
    const Ferrox::juce_ext::ProgramReadScope reader(application);
    const auto* program = application.findCurrentProgram(reader);
    return program != nullptr && !program->isReadOnly() && program->getName() != "Default" &&
           (program->isModified() || program->isUnsaved());
}

// Whether "Save" is enabled is worked out while the menu is being built, so buttonClicked()
// creates a new menu for each click instead of keeping one.
juce::PopupMenu SidebarComponent::createSaveMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(saveId, "Save", canSaveCurrentProgram());
    menu.addItem(saveAsNewId, "Save As New Preset");
    menu.addItem(createFolderId, "Create Preset Folder");
    return menu;
}

void SidebarComponent::handleSaveMenuResult(int result)
{
    switch (result)
    {
        case saveId:
            askToSave();
            break;
        case saveAsNewId:
            saveAsNewPreset();
            break;
        case createFolderId:
            // The tab is brought up before the manager is asked for. If the editor then has no
            // manager, the choice ends with the tab showing and no folder created.
            if (!(editor.isViewShowing(SidebarNavigation::View::libraryTabs) && editor.getLibraryTab() == myPresetsTab))
                editor.showLibraryTab(myPresetsTab);
            if (auto* manager = editor.getUserPresetsManager())
                (void)manager->createFolder("New Folder", true);
            break;
        default:
            break;
    }
}

// Asks before overwriting and returns at once; the answer arrives in the callback. Its results are
// 1 for "Save", 2 for "Save As New Preset" and 0 for "Cancel", which matches neither branch. The
// window belongs to the editor and can outlive the sidebar, hence the safe pointer.
void SidebarComponent::askToSave()
{
    juce::Component::SafePointer<SidebarComponent> safeThis(this);
    saveQuestion = showThreeButtonAlert(juce::MessageBoxIconType::NoIcon, "Save",
                                        "Would you like to replace your currently saved preset?", "Save",
                                        "Save As New Preset", "Cancel", &editor.getEditorComponent(),
                                        juce::ModalCallbackFunction::create(
                                            [safeThis](int result)
                                            {
                                                auto* sidebar = safeThis.getComponent();
                                                if (sidebar == nullptr)
                                                    return;
                                                if (result == 1)
                                                {
                                                    if (auto* manager = sidebar->editor.getUserPresetsManager())
                                                        manager->saveCurrentProgram();
                                                }
                                                else if (result == 2)
                                                {
                                                    sidebar->saveAsNewPreset();
                                                }
                                                // Reached for all three answers, so a hold on typing
                                                // does not stay in force after "Save" or "Cancel".
                                                // It comes after saveAsNewPreset() so that the name
                                                // dialog has been requested before the held keys are
                                                // let go.
                                                sidebar->menuTyping.release();
                                            }),
                                        &saveQuestionLookAndFeel());
    // The answer comes a message after the click: what is typed meanwhile belongs to the name dialog it opens.
    if (auto* saveAsNew = saveQuestion != nullptr ? saveQuestion->getButton("Save As New Preset") : nullptr)
        menuTyping.holdFromClicks(*saveAsNew);
}

void SidebarComponent::showLibraryTabUnlessShown()
{
    // The tab number is read only when the library tabs are showing; when they are hidden, the tab
    // is requested whatever the number says.
    if (!editor.isViewShowing(SidebarNavigation::View::libraryTabs) || editor.getLibraryTab() != myPresetsTab)
        editor.showLibraryTab(myPresetsTab);
}

// Shows the tab first and then fetches the manager. With no current program or no manager it stops
// there, leaving the tab open.
void SidebarComponent::saveAsNewPreset()
{
    showLibraryTabUnlessShown();
    auto* manager = editor.getUserPresetsManager();
    int folder = -1;
    {
        // The inner block closes the read scope before the manager is called, so the save does not
        // run while this reader is still open. Only the folder index, a plain number, is carried
        // out of it.
        auto& application = processor.getAudioApplication();
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        if (application.findCurrentProgram(reader) == nullptr || manager == nullptr)
            return;
        folder = application.getProgramBankAggregator(reader).getDefaultProgramBankIndex(true);
    }
    // Null: the current program as it is when the name is confirmed.
    (void)manager->saveProgramToFolder(nullptr, folder, "New Preset", true, false, false, true);
}
