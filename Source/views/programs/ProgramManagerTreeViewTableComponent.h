#pragma once

#include "views/programs/ProgramManagerTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The table of one bank's programs under an open folder of the program manager tree. All tables of a panel
    show one selection (through "TreeViewItemSelectionChanged"); clicks, double clicks, the return key and
    selection changes reach the tree's item listener as if they came from tree rows. @messageThread */
class ProgramManagerTreeViewTableComponent : public juce::Component,
                                             public juce::TableListBoxModel,
                                             public juce::ActionListener
{
public:
    static constexpr const char* selectionChangedMessage = "TreeViewItemSelectionChanged";
    static constexpr const char* parentVisibleMessage = "ParentVisibilityChangedToVisible";

    ProgramManagerTreeViewTableComponent(juce::ActionBroadcaster* broadcaster,
                                         ProgramManagerTreeViewTableItemDataInterface* dataInterface, int bankIndex);
    ~ProgramManagerTreeViewTableComponent() override;

    /** The attribute a column's values are stored under: the title, or without " " and "/" when the title is
        no valid XML name. */
    [[nodiscard]] static juce::String attributeNameForTitle(const juce::String& title);

    /** Filled steps (0..10) of the gain meter for a cell value, rounding halves up; none when the value shows
        as text (empty or "Unknown"). */
    [[nodiscard]] static std::optional<int> gainLevelSteps(const juce::String& value);

    void refreshRows();
    /** The program index of a table row's program in the bank; -1 without such a row or program. */
    [[nodiscard]] int getProgramIndexForRow(int row) const;
    void selectProgramRow(int bank, int program, bool notify);
    void showFavouriteOfHoveredRow(bool show);

    void addListener(ProgramManagerTreeViewItem::Listener* listener) { listeners.add(listener); }
    [[nodiscard]] juce::TableListBox& getTable() noexcept { return table; }
    [[nodiscard]] const juce::XmlElement* getRows() const noexcept { return rows.get(); }
    [[nodiscard]] bool isCurrentProgramRow(int row) const;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool isRowSelected,
                                             juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    void listWasScrolled() override;

    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void resized() override;
    void actionListenerCallback(const juce::String& message) override;

private:
    [[nodiscard]] juce::XmlElement* rowElement(int row) const;
    [[nodiscard]] juce::Colour rowColour(int row) const;
    [[nodiscard]] int favouriteColumnId() const;
    void selectMatchingRow(int bank, int program);

    juce::TableListBox table;
    std::unique_ptr<juce::XmlElement> rows;
    juce::StringArray columnTitles;
    int nameColumnId;
    juce::Colour evenRowColour;
    juce::Colour oddRowColour;
    juce::ListenerList<ProgramManagerTreeViewItem::Listener> listeners;
    juce::ActionBroadcaster* broadcaster;
    bool selectionGuard = false;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;
    int bankIndex;
    int hoveredRow = -1;
};
