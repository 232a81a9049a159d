#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class ProgramManager;

namespace Ferrox
{

class Program;

/** The favourite marks of a table of programs that names its rows by bank and program name: the heart cells'
    set, check and "can change" that the preset and trace views share. A name pair that finds no program has no
    mark and cannot change it. @messageThread */
class ProgramFavouriteMarks
{
public:
    /** What the marks read of a program, copied while the finder reads the banks: a restore on a host's thread
        may replace the program once it returns. */
    struct Found
    {
        int bankIndex = -1;
        int programIndex = -1;
        bool favourite = false;
        bool readOnly = false;
    };

    /** The program of a bank and program name, or none. */
    using Finder = std::function<std::optional<Found>(const juce::String& bankName, const juce::String& programName)>;

    /** What the marks read of `program` (none for null), found at those indices. */
    [[nodiscard]] static std::optional<Found> describe(const Program* program, int bankIndex, int programIndex);

    explicit ProgramFavouriteMarks(Finder finderToUse)
        : finder(std::move(finderToUse))
    {
    }

    /** Writes only the favourite flag through `manager` (with its notify mode); a failed write goes to
        `showError`. True when the flag was written; false without a program or a manager. */
    bool store(::ProgramManager* manager, const juce::String& bankName, const juce::String& programName, bool favourite,
               int notifyMode, const std::function<void(const juce::String&)>& showError) const;

    [[nodiscard]] bool isFavourite(const juce::String& bankName, const juce::String& programName) const;
    /** Only a program that is not read-only takes a new mark. */
    [[nodiscard]] bool canChange(const juce::String& bankName, const juce::String& programName) const;

private:
    [[nodiscard]] std::optional<Found> find(const juce::String& bankName, const juce::String& programName) const;

    Finder finder;
};

} // namespace Ferrox
