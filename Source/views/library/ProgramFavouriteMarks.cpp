#include "views/library/ProgramFavouriteMarks.h"

#include "content/ProgramManager.h"
#include "framework/Program.h"

namespace Ferrox
{

const Program* ProgramFavouriteMarks::find(const juce::String& bankName, const juce::String& programName, int& bankIndex,
                                     int& programIndex) const
{
    bankIndex = -1;
    programIndex = -1;
    return finder != nullptr ? finder(bankName, programName, bankIndex, programIndex) : nullptr;
}

bool ProgramFavouriteMarks::store(::ProgramManager* manager, const juce::String& bankName,
                                  const juce::String& programName, bool favourite, int notifyMode,
                                  const std::function<void(const juce::String&)>& showError) const
{
    int b = -1, p = -1;
    if (find(bankName, programName, b, p) == nullptr || manager == nullptr)
        return false;
    if (const auto result = manager->storeFavouriteFlag(b, p, favourite, notifyMode); result.failed())
    {
        if (showError != nullptr)
            showError(result.getErrorMessage());
        return false;
    }
    return true;
}

bool ProgramFavouriteMarks::isFavourite(const juce::String& bankName, const juce::String& programName) const
{
    int b = -1, p = -1;
    const auto* program = find(bankName, programName, b, p);
    return program != nullptr && program->isFavourited();
}

bool ProgramFavouriteMarks::canChange(const juce::String& bankName, const juce::String& programName) const
{
    int b = -1, p = -1;
    const auto* program = find(bankName, programName, b, p);
    return program != nullptr && !program->isReadOnly();
}

} // namespace Ferrox
