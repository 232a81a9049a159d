#include "framework/GuardedProgramBanks.h"

#include <juce_core/juce_core.h>

namespace Ferrox::juce_ext
{

GuardedProgramBanks::GuardedProgramBanks(const ApplicationDescriptor& descriptor)
    : banks(descriptor)
{
}

ProgramBankAggregator& GuardedProgramBanks::write(const ProgramWriteScope& scope) noexcept
{
    // A scope of another application would leave this one's worker free to store into the banks.
    jassert(scope.isOf(writer));
    juce::ignoreUnused(scope);
    return banks;
}

ProgramWriteScope GuardedProgramBanks::lock() const
{
    return ProgramWriteScope(writer);
}

} // namespace Ferrox::juce_ext
