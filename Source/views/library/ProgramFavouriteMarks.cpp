/*
 * Reads and writes the favourite flag of a program known by its bank and program name. The
 * favourite check, the can-change check and the write each start with find(), which runs the
 * supplied finder afresh, so no index is kept between calls.
 */
#include "views/library/ProgramFavouriteMarks.h"

#include "content/ProgramManager.h"
#include "framework/Program.h"

namespace Ferrox
{

std::optional<ProgramFavouriteMarks::Found> ProgramFavouriteMarks::describe(const Program* program, int bankIndex,
                                                                            int programIndex)
{
    if (program == nullptr)
        return std::nullopt;
    return Found { bankIndex, programIndex, program->isFavourited(), program->isReadOnly() };
}

std::optional<ProgramFavouriteMarks::Found> ProgramFavouriteMarks::find(const juce::String& bankName,
                                                                        const juce::String& programName) const
{
    // An empty finder gives the same answer as a name pair without a match.
    return finder != nullptr ? finder(bankName, programName) : std::nullopt;
}

bool ProgramFavouriteMarks::store(::ProgramManager* manager, const juce::String& bankName,
                                  const juce::String& programName, bool favourite, int notifyMode,
                                  const std::function<void(const juce::String&)>& showError) const
{
    const auto found = find(bankName, programName);
    // A missing program or manager returns false without calling showError; an error is reported
    // just for a write that was tried and failed.
    if (!found || manager == nullptr)
        return false;
    if (const auto result = manager->storeFavouriteFlag(found->bankIndex, found->programIndex, favourite, notifyMode);
        result.failed())
    {
        if (showError != nullptr)
            showError(result.getErrorMessage());
        return false;
    }
    return true;
}

bool ProgramFavouriteMarks::isFavourite(const juce::String& bankName, const juce::String& programName) const
{
    const auto found = find(bankName, programName);
    return found && found->favourite;
}

bool ProgramFavouriteMarks::canChange(const juce::String& bankName, const juce::String& programName) const
{
    // A program that is not found counts as not changeable, the same as a read-only one.
    const auto found = find(bankName, programName);
    return found && !found->readOnly;
}

} // namespace Ferrox
