#pragma once

#include "views/programs/PackBrowserColumns.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The pack browser's row model: "item" children of a "data" element, one attribute per column
    (PackBrowserColumns::getAttributeName), "My Rating" 0..5 and "Favourite" 0 or 1. */
namespace PackBrowserRows
{
/** The text without one pair of surrounding quotes (" or '); not trimmed. */
[[nodiscard]] juce::String unquote(const juce::String& text);

/** Appends the row of one pack index line: fields 0..7 are preset, pack, amplifier, cabinet, microphone,
    guitar, pickup and notes; fields 8..11 (instrument, gain type, gain level, stomp) only with `extraFields`. */
juce::XmlElement& addIndexRow(juce::XmlElement& data, const juce::StringArray& fields, bool extraFields, int rating,
                              bool isFavourite);

/** True when any of the fourteen column attributes contains `search` ignoring case (an empty search passes). */
[[nodiscard]] bool matchesSearch(const juce::XmlElement& row, const juce::String& search);

/** The selected values of a filter column; empty when the column has no selection. */
using SelectionOf = std::function<juce::StringArray(int columnId)>;

/** AND across the columns with a selection, OR within one: a column passes when any of the row's trimmed
    ","-separated tokens equals (exactly) a selected value. */
[[nodiscard]] bool passesFilters(const juce::XmlElement& row, const SelectionOf& selectionOf);

/** The visible rows: copies of the rows of `all` that pass the search and, with `anySelection`, the filters;
    sorted by `sortColumnId` (then "Preset", both in the direction) unless it is 0. */
[[nodiscard]] std::unique_ptr<juce::XmlElement> filterRows(const juce::XmlElement& all, const juce::String& search,
                                                           bool anySelection, const SelectionOf& selectionOf,
                                                           int sortColumnId, bool forwards);

/** The row a typed key jumps to: the first whose `attribute` starts with the character's upper-case form,
    else with the next code that has one, up to 126; -1 when none (also for a form above 126). */
[[nodiscard]] int findJumpRow(const juce::XmlElement& visible, const juce::String& attribute, juce::juce_wchar typed);

/** The row after (or before) `selected`, wrapping at both ends; -1 when nothing is selected or there are no
    rows (the browser then asks the processor to step through the current pack). */
[[nodiscard]] int adjacentRow(int selected, int numRows, bool next);
} // namespace PackBrowserRows
