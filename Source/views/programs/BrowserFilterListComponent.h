#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One column of a browser's filter panel: a titled multi-selection list of the distinct texts one table
    column holds. The browser rebuilds the values after every filtering step (beginValueUpdate, addValue per
    cell, endValueUpdate) and listens to selection changes. Message thread only. */
class BrowserFilterListComponent : public juce::Component, public juce::ListBoxModel, public juce::KeyListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The selected rows changed, for any reason (user, key, rebuild, reset). */
        virtual void selectionChanged(int columnId, const juce::StringArray& selectedValues) = 0;
        /** The user acted on the list: a row click, an arrow key, a letter jump or the reset button. */
        virtual void listTouched(int columnId) = 0;
    };

    /** The list box's header: title, reset button and the resize-edge cursor. */
    class HeaderComponent : public juce::Component
    {
    public:
        static constexpr int height = 20;

        HeaderComponent(BrowserFilterListComponent& owner, const juce::String& title);

        void updateResetIcon();
        void setResizing(bool isResizing);
        [[nodiscard]] bool isResizing() const noexcept { return resizing; }
        [[nodiscard]] bool isNearEdge() const noexcept { return nearEdge; }
        [[nodiscard]] juce::DrawableButton& getResetButton() noexcept { return resetButton; }
        [[nodiscard]] const juce::String& getTitle() const noexcept { return title; }

        /** The title's font: interface bold at 0.75 of the header height. */
        [[nodiscard]] static juce::Font getTitleFont();

        void paint(juce::Graphics& g) override;
        void resized() override;
        void mouseMove(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;

    private:
        void updateCursor();

        BrowserFilterListComponent& list;
        juce::String title;
        juce::DrawableButton resetButton { "buttonReset", juce::DrawableButton::ImageFitted };
        bool nearEdge = false;
        bool resizing = false;
    };

    static constexpr int defaultWidth = 150;
    static constexpr int minimumWidth = 50;
    static constexpr int maximumWidth = 1000;

    BrowserFilterListComponent(int columnId, const juce::String& title, const juce::String& namePrefix);
    ~BrowserFilterListComponent() override;

    // Value rebuild. A list marked last changed that has a selection ignores all three unless `force` is set.
    void beginValueUpdate(bool force, bool dropSelections);
    /** With `split`, every ","-separated piece is a value. Pieces are trimmed; empty and excluded ones skipped. */
    void addValue(const juce::String& text, bool force, bool split);
    void endValueUpdate(bool force, bool dropSelections);
    /** Never offered from the next rebuild on; compared ignoring case. */
    void addExcludedValue(const juce::String& text);

    void clearSelection(bool notify);
    void setLastChanged(bool changed) noexcept { lastChanged = changed; }
    [[nodiscard]] bool isLastChanged() const noexcept { return lastChanged; }

    /** Clamped to [50, 1000]; with resizeNow the component takes that width at its current height. */
    void setListWidth(int newWidth, bool resizeNow);
    void setShown(bool shouldBeShown, bool applyNow);
    [[nodiscard]] int getIdealWidth() const;
    void updateColours();

    [[nodiscard]] int getColumnId() const noexcept { return columnId; }
    [[nodiscard]] bool isShown() const noexcept { return shown; }
    [[nodiscard]] int getListWidth() const noexcept { return width; }
    [[nodiscard]] const juce::StringArray& getSelectedValues() const noexcept { return selectedValues; }
    [[nodiscard]] const juce::StringArray& getValues() const noexcept { return values; }
    [[nodiscard]] HeaderComponent& getHeader() noexcept { return *header; }
    [[nodiscard]] juce::ListBox& getListBox() noexcept { return listBox; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int rowWidth, int rowHeight, bool rowIsSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // juce::KeyListener
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // juce::Component
    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;

    /** The value rows' font: plain, 14 pixels. */
    [[nodiscard]] static juce::Font getValueFont();

private:
    [[nodiscard]] bool isGuarded(bool force) const;
    void insertValue(const juce::String& value);
    void notifyTouched();

    juce::ListBox listBox;
    juce::StringArray values;
    juce::StringArray selectedValues;
    juce::StringArray rememberedSelection;
    juce::StringArray excludedValues { "N/A", "NA", "-", "Unknown" };
    int columnId;
    bool shown = true;
    int width = defaultWidth;
    juce::ListenerList<Listener> listeners;
    bool lastChanged = false;
    HeaderComponent* header = nullptr; // owned by the list box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserFilterListComponent)
};
