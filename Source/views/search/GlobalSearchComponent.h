#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/GlobalSearchResultRow.h"
#include "editor/IconTextEditor.h"
#include "editor/LocalSearchAdapters.h"
#include "online/MarivoPluginInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/ExchangeViews.h"
#include "views/search/GlobalSearchComponentTextEditorLookAndFeel.h"
#include "views/search/MyPopUpComponent.h"
#include "views/search/MyTreeView.h"
#include "views/search/MyTreeViewItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ferrox
{

class MarivoManager;

/** The quick search box of the editor's header.

    Every edit asks the local search provider for its sections and empties the "Discover" section; a query of at
    least three UTF-8 bytes is searched on the exchange 500 ms after the last edit (one job at a time on the
    account session's pool; a newer query waits until the running one has delivered). The sections show as a
    tree in a popup under the box; while the popup shows, the component is modal and grows by the popup's
    height. Choosing a row runs its action; web rows show the creator in Discover or save the item.

    Sizes are base units scaled by the component's AutoScalingHelper. @messageThread
    @code
    GlobalSearchComponent search (640, manager, processor, mixAssistantPopup, "GlobalSearchComponent");
    search.marivoMainComponent = &discover;
    search.searchProvider = makeLocalSearchFunction (localProvider, false);
    search.closeResults();
    @endcode */
class GlobalSearchComponent : public AutoScalingMixin<juce::Component>,
                              public juce::TextEditor::Listener,
                              public juce::KeyListener,
                              public juce::Timer
{
public:
    class FilterBarComponent;

    using SectionCallback = SearchSectionCallback;
    using SearchProvider = SearchProviderFunction;

    static constexpr const char* discoverSection = "Discover";
    static constexpr int webSearchDelayMs = 500;
    /** The shortest query (in UTF-8 bytes) that is also searched on the exchange. */
    static constexpr std::size_t minWebQueryBytes = 3;

    /** `manager` is the exchange manager, null offline (the box then searches only the local sections);
        `mixAssistantPopup` (may be null) is hidden on every edit of the box. */
    GlobalSearchComponent(int width, MarivoManager* manager, MarivoPluginInterface::PluginProcessorInterface* processor,
                          juce::Component* mixAssistantPopup, std::string componentName);
    ~GlobalSearchComponent() override;

    /** Stores and applies the five colours (popup, filter bar, text box, tree, look-and-feel). */
    void setLayout(juce::Colour accent, juce::Colour background, juce::Colour panel, juce::Colour text,
                   juce::Colour secondary, bool repaintNow);

    /** Hides the popup, forgets every section and the expanded groups, empties the box without notification,
        leaves the modal state and shrinks to the box. */
    void closeResults();

    /** Runs the local provider for the box's text (nothing for an empty text or without a provider). */
    void requestItemUpdate();
    /** Queues the exchange search for a trimmed, lower-cased query. */
    void performWebSearch(const std::string& query);
    /** Sorts the rows (and their children), stores them as the section and rebuilds the tree. */
    void setSectionResults(std::string section, std::vector<GlobalSearchResultRow> rows, double weight);

    /** Rebuilds the whole tree from the stored sections and opens the popup. */
    void rebuildResultsTree();
    /** Shows every row of a group whose "Show N more" row was chosen, keeping openness and scroll position. */
    void expandGroup(juce::String groupIdentifier);
    [[nodiscard]] bool isGroupExpanded(juce::String groupIdentifier) const;

    void setOnSearchBoxClicked(std::function<void(juce::Component::FocusChangeType)> callback);

    // juce::Component
    void focusOfChildComponentChanged(juce::Component::FocusChangeType cause) override;
    void resized() override;
    void inputAttemptWhenModal() override;
    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    // juce::KeyListener
    bool keyPressed(const juce::KeyPress& key, juce::Component* originator) override;
    // juce::Timer
    void timerCallback() override;

    // Layout, in base units.
    int width;
    float textBoxWidthProportion = 1.0f / 3.0f;
    float textBoxXProportion = 1.0f / 3.0f;
    int boxHeight = 30;
    int rowHeight = 24;
    int popupGap = 6;
    int popupHeight = 400;
    int filterBarHeight = 47;
    int filterButtonHeight = 25;
    int treeLeftInset = 12;
    int treeIndent = 20;
    int popupCornerRadius = 10;

    /** The Discover view; while null no exchange search starts and web item rows do nothing. */
    DiscoverSearchActions* marivoMainComponent = nullptr;
    SearchProvider searchProvider;
    std::function<void()> onShowDiscover;
    std::function<void(juce::Component::FocusChangeType)> onSearchBoxClicked;

    [[nodiscard]] const std::map<std::string, std::vector<GlobalSearchResultRow>>& getSectionRows() const noexcept
    {
        return sectionRows;
    }
    [[nodiscard]] const std::map<std::string, double>& getSectionWeights() const noexcept { return sectionWeights; }
    [[nodiscard]] const std::string& getCurrentQuery() const noexcept { return currentQuery; }
    [[nodiscard]] const std::string& getPendingWebQuery() const noexcept { return pendingWebQuery; }
    [[nodiscard]] bool isWebSearchInFlight() const noexcept { return webSearchInFlight; }

    [[nodiscard]] IconTextEditor& getTextBox() noexcept { return textBox; }
    [[nodiscard]] MyTreeView& getTree() noexcept { return tree; }
    [[nodiscard]] MyPopUpComponent& getPopup() noexcept { return *popup; }
    [[nodiscard]] FilterBarComponent& getFilterBar() noexcept { return *filterBar; }
    [[nodiscard]] GlobalSearchComponentTextEditorLookAndFeel& getTextEditorLookAndFeel() noexcept
    {
        return lookAndFeel;
    }
    /** The Discover view of the web rows' actions (marivoMainComponent). */
    [[nodiscard]] DiscoverSearchActions* getDiscoverView() const noexcept { return marivoMainComponent; }
    /** A web item row was chosen: saves the item through a hidden exchange item that replaces the previous one;
        nothing without the Discover view. */
    void runWebItemAction(const MarivoEntity& entity);

    /** The hidden item made by the last web item action; null before any. */
    [[nodiscard]] juce::Component* getLastWebItem() const noexcept { return lastWebItem.get(); }

    [[nodiscard]] juce::Colour getAccentColour() const noexcept { return accentColour; }
    [[nodiscard]] juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    [[nodiscard]] juce::Colour getPanelColour() const noexcept { return panelColour; }
    [[nodiscard]] juce::Colour getTextColour() const noexcept { return textColour; }
    [[nodiscard]] juce::Colour getSecondaryColour() const noexcept { return secondaryColour; }

private:
    [[nodiscard]] std::unique_ptr<MyTreeViewItem> makeItem(int kind, std::string title, std::string tag,
                                                           std::function<void()> action, double score);
    void focusTextBoxAtEnd();

    MarivoManager* manager;
    MarivoPluginInterface::PluginProcessorInterface* processor;
    juce::Component* mixAssistantPopup;

    std::map<std::string, std::vector<GlobalSearchResultRow>> sectionRows;
    std::map<std::string, double> sectionWeights;
    std::unordered_map<std::string, bool> expandedGroups;
    std::string pendingWebQuery;
    std::string currentQuery;
    bool webSearchInFlight = false;

    juce::Colour accentColour { 0xfffd9536 };
    juce::Colour backgroundColour { 0xff2a2a2a };
    juce::Colour panelColour { 0xff3f3f3f };
    juce::Colour textColour { 0xfffcfcfc };
    juce::Colour secondaryColour { 0xffb7b7b7 };

    GlobalSearchComponentTextEditorLookAndFeel lookAndFeel;
    IconTextEditor textBox { "Search" };
    MyTreeView tree;
    std::unique_ptr<MyTreeViewItem> rootItem;
    std::unique_ptr<MyPopUpComponent> popup;
    std::unique_ptr<FilterBarComponent> filterBar;
    std::unique_ptr<juce::Component> lastWebItem;
};

/** The section filter of the quick search's popup: "All" and one radio button per section with rows, labelled
    with the section name and its number of sub-rows. A click rebuilds the owner's tree. @messageThread */
class GlobalSearchComponent::FilterBarComponent : public AutoScalingMixin<juce::Component>,
                                                  public juce::Button::Listener
{
public:
    FilterBarComponent(GlobalSearchComponent* owner, juce::Colour accent, juce::Colour background, juce::Colour panel,
                       juce::Colour text, juce::Colour secondary);
    ~FilterBarComponent() override;

    /** A toggling text button of radio group 1 with the bar's look, added visible. */
    [[nodiscard]] std::unique_ptr<juce::TextButton> addFilterButton(juce::String text, bool on);
    /** Drops the buttons of sections gone or empty, adds or relabels the others and lays the bar out. */
    void updateSections(const std::map<std::string, std::vector<GlobalSearchResultRow>>& sections);
    void setColours(juce::Colour accent, juce::Colour background, juce::Colour panel, juce::Colour text,
                    juce::Colour secondary, bool repaintNow);
    /** Empty while "All" is on; else the first section (in key order) whose button is on. */
    [[nodiscard]] std::string getSelectedSection() const;

    [[nodiscard]] juce::TextButton& getAllButton() noexcept { return *allButton; }
    [[nodiscard]] const std::map<std::string, std::unique_ptr<juce::TextButton>>& getSectionButtons() const noexcept
    {
        return sectionButtons;
    }

    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    void applyColours(juce::TextButton& button) const;

    GlobalSearchComponent* owner;
    std::unique_ptr<juce::TextButton> allButton;
    std::map<std::string, std::unique_ptr<juce::TextButton>> sectionButtons;
    juce::FlexBox flexBox;
    juce::Colour accentColour, backgroundColour, panelColour, textColour, secondaryColour;
};

} // namespace Ferrox
