#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Tracks the table row under the mouse and lights the favourite heart of that row: a table browser forwards
    its mouse moves and exits, and calls refresh() after the table rebuilt its cells (selection, scrolling,
    loading), which make new hearts that do not know about the hover. Message thread only. */
class TableBrowserHeartHover
{
public:
    /** `favouriteColumnId` is the table's heart column; the table must outlive this. */
    TableBrowserHeartHover(juce::TableListBox& table, int favouriteColumnId) noexcept;

    /** Moves the lit heart to the row under the event's position (none when outside the rows). */
    void mouseMove(const juce::MouseEvent& event);
    /** Turns the lit heart off. */
    void mouseExit();
    /** Lights the heart of the hovered row again, if there is one. */
    void refresh();

    /** The hovered row, -1 when none. */
    [[nodiscard]] int getRow() const noexcept { return hoveredRow; }

private:
    void setHovered(int row, bool hovered);

    juce::TableListBox& table;
    int favouriteColumn;
    int hoveredRow = -1;
};
