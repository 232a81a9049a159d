#pragma once

#include "editor/BrowserInterface.h"
#include "framework/ProgramBankAggregator.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProgramManagerTreeViewTableComponent;

/** What the program manager panel supplies to the rows and tables of its tree. Rows are addressed as
    (-1, -1) root, (b, -1) folder of bank b, (b, p) program p of bank b. @messageThread */
struct ProgramManagerTreeViewTableItemDataInterface : public BrowserInterface
{
    /** Appends one child element per listed program of the bank, keyed by the column attribute names; the name
        column's attribute holds the program's name exactly as in the bank. */
    virtual void fillRows(int bankIndex, juce::XmlElement& rows) = 0;
    [[nodiscard]] virtual juce::StringArray getColumnTitles() = 0;
    /** 1-based id of the column holding the program name. */
    [[nodiscard]] virtual int getNameColumnId() = 0;
    [[nodiscard]] virtual juce::String getCurrentBankName() = 0;
    [[nodiscard]] virtual juce::String getCurrentProgramName() = 0;
    /** Empty for an index out of range. */
    [[nodiscard]] virtual juce::String getBankName(int bankIndex) = 0;
    /** -1 when the bank holds no program of that name. */
    [[nodiscard]] virtual int getProgramIndex(int bankIndex, juce::String name) = 0;
    /** The program row last reported selected; -1 for none. */
    [[nodiscard]] virtual int getSelectedProgramBankIndex() = 0;
    [[nodiscard]] virtual int getSelectedProgramIndex() = 0;
};

/** A folder row (or the hidden root) of the program manager tree. */
class ProgramManagerTreeViewItem : public juce::TreeViewItem
{
public:
    /** How rows and tables report to their panel. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void itemClicked(int bankIndex, int programIndex, const juce::MouseEvent& event, bool onMenuDots) = 0;
        /** `event` is null when a table row is confirmed with the return key. */
        virtual void itemDoubleClicked(int bankIndex, int programIndex, const juce::MouseEvent* event) = 0;
        virtual void itemSelectionChanged(int bankIndex, int programIndex, bool isNowSelected) = 0;
    };

    ProgramManagerTreeViewItem(int bankIndex, int programIndex, const juce::String& name, bool isCurrentFolder,
                               bool isEmpty);
    ~ProgramManagerTreeViewItem() override;

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override;
    int getItemWidth() const override;
    int getItemHeight() const override;
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemClicked(const juce::MouseEvent& event) override;
    void itemDoubleClicked(const juce::MouseEvent& event) override;
    void itemSelectionChanged(bool isNowSelected) override;

    [[nodiscard]] int getBankIndex() const noexcept { return bankIndex; }
    [[nodiscard]] int getProgramIndex() const noexcept { return programIndex; }
    [[nodiscard]] const juce::String& getName() const noexcept { return name; }
    [[nodiscard]] bool isRoot() const noexcept { return bankIndex == -1 && programIndex == -1; }
    [[nodiscard]] bool isCurrentFolder() const noexcept { return currentFolder; }
    void setCurrentFolder(bool isCurrent);
    [[nodiscard]] bool isEmpty() const noexcept { return empty; }
    /** The menu-dots square in row coordinates, stored at every paint (empty before the first). */
    [[nodiscard]] juce::Rectangle<float> getMenuDotsArea() const noexcept { return dotsArea; }
    /** True when the integer position lies in the dots area (left and top edges in, right and bottom out). */
    [[nodiscard]] bool isOnMenuDots(juce::Point<int> position) const noexcept;

    void addListener(Listener* listener) { listeners.add(listener); }

private:
    int bankIndex;
    int programIndex;
    juce::String name;
    juce::ListenerList<Listener> listeners;
    bool currentFolder;
    bool empty;
    juce::Rectangle<float> dotsArea;
};

/** The one row under a folder that hosts the folder's table of programs. */
class ProgramManagerTreeViewTableItem : public juce::TreeViewItem
{
public:
    static constexpr int tableRowHeight = 22;
    static constexpr int tableOutlineThickness = 1;

    ProgramManagerTreeViewTableItem(juce::ActionBroadcaster* tableBroadcaster,
                                    ProgramManagerTreeViewTableItemDataInterface* dataInterface, int bankIndex);
    ~ProgramManagerTreeViewTableItem() override;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override;
    int getItemWidth() const override;
    /** 0 without rows; otherwise rows x 22 + twice the outline + the header height + 20. */
    int getItemHeight() const override;
    std::unique_ptr<juce::Component> createItemComponent() override;
    void paintItem(juce::Graphics& g, int width, int height) override;
    bool customComponentUsesTreeViewMouseHandler() const override { return true; }
    void itemClicked(const juce::MouseEvent&) override {}
    void itemSelectionChanged(bool) override {}

    void addListener(ProgramManagerTreeViewItem::Listener* listener) { listeners.add(listener); }
    [[nodiscard]] int getBankIndex() const noexcept { return bankIndex; }
    [[nodiscard]] int getRowCount() const noexcept { return rowCount; }

private:
    int rowCount = 0;
    int tableHeaderHeight = 0;
    juce::ListenerList<ProgramManagerTreeViewItem::Listener> listeners;
    juce::ActionBroadcaster* tableBroadcaster;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;
    int bankIndex;
};

/** The program manager's folder tree: a hidden root, one folder per bank not named exactly "Default" (natural,
    case-blind order), and under each folder one row hosting its table. Every rebuild deletes all rows; folder
    openness and the scroll position survive through a snapshot. @messageThread */
class ProgramManagerTreeView : public juce::TreeView, public juce::ActionBroadcaster, private juce::AsyncUpdater
{
public:
    static constexpr const char* backgroundPopupMessage = "Launch Background Pop-up";

    ProgramManagerTreeView(const Ferrox::ProgramBankAggregator* bankList, ProgramManagerTreeViewItem::Listener* itemListener,
                           juce::ActionBroadcaster* tableBroadcaster,
                           ProgramManagerTreeViewTableItemDataInterface* dataInterface, const juce::String& name);
    ~ProgramManagerTreeView() override;

    /** Rebuilds every row. (selectBank, selectProgram) is selected with notification unless both are -1 (the
        first folder when not found); (revealBank, revealProgram) is scrolled into view asynchronously when not
        fully visible; openState 0 closes and other values open the selected row, -1 leaves it. */
    void rebuild(int selectBank, int selectProgram, int revealBank, int revealProgram, int openState);

    /** The folder row (program -1) or the table row of the bank; null for bank -1 or when not in the tree. */
    [[nodiscard]] juce::TreeViewItem* findItem(int bank, int program) const;
    void selectItem(int bank, int program, juce::NotificationType notification);
    void updateCurrentFolderHighlight();
    [[nodiscard]] bool hasCurrentFolderItem() const noexcept { return currentFolderItem != nullptr; }
    [[nodiscard]] bool isAnyFolderOpen() const;
    void closeAllFolders();
    [[nodiscard]] bool hasFolderAmongSeveralSelected() const;
    void setItemHeight(int height);
    [[nodiscard]] int getFolderRowHeight() const noexcept { return folderRowHeight; }

    /** Runs the pending post-rebuild scroll now (tests; the message loop does it otherwise). */
    void flushPendingUpdate() { handleUpdateNowIfNeeded(); }

    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& event) override;

private:
    void handleAsyncUpdate() override;
    [[nodiscard]] static juce::String folderPath(const juce::String& bankName);

    const Ferrox::ProgramBankAggregator* bankList;
    ProgramManagerTreeViewItem::Listener* itemListener;
    ProgramManagerTreeViewItem* currentFolderItem = nullptr;
    int savedScrollPosition = -1;
    juce::TreeViewItem* itemToReveal = nullptr;
    int folderRowHeight = 20;
    juce::ActionBroadcaster* tableBroadcaster;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;
    std::unique_ptr<ProgramManagerTreeViewItem> root;
};
