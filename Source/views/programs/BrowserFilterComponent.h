#pragma once

#include "framework/BrowserFilterComponentSettings.h"
#include "views/programs/BrowserFilterListComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/** A browser's filter panel: one BrowserFilterListComponent per filterable column, side by side. Headers drag
    to reorder, their right 5 pixels drag to resize; the right-click menu hides and shows lists, fits widths,
    restores the factory layout and stores the layout as the default.

    The layout comes from the processor's remembered map (kept across editor closings) when it holds the first
    column, else from the stored default settings, else the factory layout (column order, 150 wide, all shown).
    The destructor writes the layout back into the remembered map. Message thread only. */
class BrowserFilterComponent : public juce::Component
{
public:
    using Column = std::pair<int, juce::String>;
    using Layout = BrowserFilterComponentSettings::ListMap;

    /** The image of the moved list that follows the pointer. */
    class DragOverlayComp : public juce::Component
    {
    public:
        explicit DragOverlayComp(juce::Image image);
        void paint(juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    static constexpr int initialHeight = 146;
    static constexpr int listHeightInset = 10;

    // Menu item ids besides the column ids.
    static constexpr int saveDefaultsItem = 1001;
    static constexpr int restoreFactoryItem = 1002;
    static constexpr int resizeToFitItem = 1003;
    static constexpr int resizeAllToFitItem = 1004;

    BrowserFilterComponent(std::vector<Column> columns, BrowserFilterListComponent::Listener* listener,
                           BrowserFilterComponentSettings* defaultSettings, Layout* rememberedLayout);
    ~BrowserFilterComponent() override;

    void addExcludedValue(int columnId, const juce::String& text);
    void beginValueUpdate(bool force, bool dropSelections);
    void addValue(int columnId, const juce::String& text, bool force, bool dropSelections, bool split);
    void endValueUpdate(bool force, bool dropSelections);
    [[nodiscard]] bool hasActiveSelection() const;
    [[nodiscard]] juce::StringArray getSelectedValues(int columnId) const;
    void resetAllSelections();
    void updateListColours();
    void setLastChangedColumn(int columnId);

    void moveList(int columnId, int position);
    void setListWidth(int columnId, int width);
    void resizeListToFit(int columnId);
    /** The right-click menu: one ticked item per list (the only shown list disabled), then the layout items. */
    [[nodiscard]] juce::PopupMenu buildMenu() const;
    void showMenu();
    void handleMenuResult(int itemId);

    [[nodiscard]] juce::String getColumnTitle(int columnId) const;
    /** Position among all lists; with onlyShown the list must be shown. -1 when absent. */
    [[nodiscard]] int getListIndex(int columnId, bool onlyShown) const;
    [[nodiscard]] BrowserFilterListComponent* getList(int columnId, bool onlyShown) const;
    [[nodiscard]] int getNumLists() const noexcept { return lists.size(); }
    [[nodiscard]] BrowserFilterListComponent* getListAt(int position) const { return lists[position]; }
    [[nodiscard]] int getColumnUnderMouse() const noexcept { return columnUnderMouse; }
    [[nodiscard]] DragOverlayComp* getOverlay() const noexcept { return overlay.get(); }

    /** Where a failed "Save as default settings" is reported; the default shows a message box titled "Error". */
    std::function<void(const juce::String& message)> onError;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void resized() override;

private:
    [[nodiscard]] BrowserFilterListComponent* listOfComponent(juce::Component* component) const;
    void updateColumnUnderMouse(const juce::MouseEvent& event);
    void beginDrag(const juce::MouseEvent& event);
    void endDrag(int position);
    void dragStep(const juce::MouseEvent& event);
    void layoutLists();
    void reportError(const juce::String& message);

    std::vector<Column> columns;
    juce::OwnedArray<BrowserFilterListComponent> lists;
    int columnUnderMouse = 0;
    bool headerPressed = false;
    int draggingColumn = 0;
    int dragOffset = 0;
    int dragStartPosition = 0;
    std::unique_ptr<DragOverlayComp> overlay;
    int resizingColumn = 0;
    int startingWidth = 0;
    bool pressedOnEdge = false;
    BrowserFilterListComponent::HeaderComponent* pressedHeader = nullptr;
    BrowserFilterComponentSettings* defaults;
    Layout* remembered;
    juce::Point<int> pressPosition;
    bool pressActive = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(BrowserFilterComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserFilterComponent)
};
