#pragma once

#include "core/HashMap.h"
#include "framework/TableSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The table header shared by the preset browsers: the column menu with the layout items, the
    ascending -> descending -> unsorted click cycle and border double-clicks that fit a column.
    Each browser derives its own TableHeader from it and implements Owner. Message thread only. */
class BrowserTableHeader : public juce::TableHeaderComponent
{
public:
    /** What the header needs from its browser. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The width that fits a column's title and cells; <= 0 leaves the column as it is. */
        [[nodiscard]] virtual int getColumnAutoSizeWidth(int columnId) = 0;
        /** Replaces every column by the browser's factory columns. */
        virtual void restoreFactoryColumns() = 0;
        /** Where "Save as default settings" stores the columns; null when the browser has none. */
        [[nodiscard]] virtual TableSettings* getDefaultTableSettings() = 0;
        /** A failed "Save as default settings". */
        virtual void showSaveError(const juce::String& message) = 0;
    };

    enum class ColumnKind
    {
        normal,     // resizable, draggable, on the menu, sortable
        fixedWidth, // as normal but not resizable
        favourite   // only visible and sortable
    };

    /** How a browser's columns come back from a stored layout (ids 1 ... numColumns). */
    struct StoredLayout
    {
        int numColumns = 0;
        /** Placed first (index -1) when the stored layout lacks it. */
        int favouriteColumn = 0;
        /** The index and width of any other column the stored layout lacks. */
        int missingColumnIndex = 0;
        int missingColumnWidth = 0;
        std::function<juce::String(int columnId)> titleOf;
        /** The width the header gets, from the stored (or missing-column) width. */
        std::function<int(int columnId, int storedWidth)> widthOf;
        std::function<ColumnKind(int columnId)> kindOf;
    };

    static constexpr int minimumColumnWidth = 20;
    static constexpr int saveDefaultsItem = 1001;
    static constexpr int restoreFactoryItem = 1002;
    static constexpr int resizeToFitItem = 1003;
    static constexpr int resizeAllToFitItem = 1004;
    static constexpr int borderTolerance = 3;

    explicit BrowserTableHeader(Owner& owner);

    /** Appends a column with the flags of its kind and remembers whether it is resizable. */
    void addBrowserColumn(int columnId, const juce::String& title, int width, ColumnKind kind);
    /** Removes every column and the resizable flags. */
    void removeAllBrowserColumns();

    /** Replaces the columns by the session layout when it holds column 1, else by the stored defaults when they
        hold any, in stored index order (stable), with stored visibility and sort. Returns false and leaves the
        header as it is when there is neither: the browser then adds its factory columns. */
    bool restoreStoredColumns(const TableSettings::ColumnMap* session, const TableSettings* defaults,
                              const StoredLayout& layout);

    /** The stored form of the column at a header index (hidden columns counted). */
    [[nodiscard]] TableSettings::ColumnSettings getColumnSettingsFromHeader(int index) const;
    [[nodiscard]] bool isColumnResizable(int columnId) const;
    /** Sets the column to the owner's auto-size width when that is above 0. */
    void fitColumn(int columnId);

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void columnClicked(int columnId, const juce::ModifierKeys& mods) override;
    void addMenuItems(juce::PopupMenu& menu, int columnIdClicked) override;
    void reactToMenuItem(int menuReturnId, int columnIdClicked) override;

protected:
    Owner& owner;

private:
    Ferrox::HashMap<int, bool> resizableColumns { 8, 1.0f };
};
