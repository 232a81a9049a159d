#include "framework/GuardedProgramBanks.h"

#include <stdexcept>

namespace Ferrox::juce_ext
{

GuardedProgramBanks::GuardedProgramBanks(const ApplicationDescriptor& descriptor, AudioApplication* owner)
    : banks(descriptor)
    , writer(owner)
{
}

void GuardedProgramBanks::checkScope(const ProgramWriteScope& scope, const AudioApplication* owner)
{
    // A scope of another application, or of none, would leave this one's worker free to store into the banks; one
    // held by another thread guards nothing here. Checked in every build: a release host would corrupt silently.
    if (!scope.isOf(owner))
        throw std::logic_error("the program banks were changed under a scope of another application");
    if (!scope.isHeldByCurrentThread())
        throw std::logic_error("the program banks were changed under a scope another thread holds");
}

ProgramBankAggregator& GuardedProgramBanks::write(ProgramWriteScope& scope)
{
    checkScope(scope, writer);
    return banks;
}

ProgramWriteScope GuardedProgramBanks::lock() const
{
    if (writer != nullptr)
        return ProgramWriteScope(*writer);
    return ProgramWriteScope();
}

} // namespace Ferrox::juce_ext
