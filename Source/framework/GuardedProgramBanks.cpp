#include "framework/GuardedProgramBanks.h"

#include <stdexcept>

namespace Ferrox::juce_ext
{

GuardedProgramBanks::GuardedProgramBanks(const ApplicationDescriptor& descriptor, AudioApplication* owner)
    : banks(std::make_unique<ProgramBankAggregator>(descriptor))
    , published(banks.get())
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

void GuardedProgramBanks::checkScope(const ProgramReadScope& scope, const AudioApplication* owner)
{
    if (!scope.isOf(owner))
        throw std::logic_error("the program banks were read under a scope of another application");
    if (!scope.isHeldByCurrentThread())
        throw std::logic_error("the program banks were read under a scope another thread holds");
}

const ProgramBankAggregator& GuardedProgramBanks::read(const ProgramReadScope& scope) const
{
    checkScope(scope, writer);
    return *banks;
}

ProgramBankAggregator& GuardedProgramBanks::write(ProgramWriteScope& scope)
{
    checkScope(scope, writer);
    return *banks;
}

std::unique_ptr<ProgramBankAggregator> GuardedProgramBanks::publish(std::unique_ptr<ProgramBankAggregator> replacement,
                                                                    ProgramWriteScope& scope)
{
    checkScope(scope, writer);
    if (replacement == nullptr)
        throw std::logic_error("no program banks were published");
    // Built before, stored through one release: a reader on another thread sees all of the new banks or the old.
    published.store(replacement.get(), std::memory_order_release);
    std::swap(banks, replacement);
    return replacement;
}

ProgramReadScope GuardedProgramBanks::readLock() const
{
    if (writer != nullptr)
        return ProgramReadScope(*writer);
    return ProgramReadScope();
}

ProgramWriteScope GuardedProgramBanks::lock() const
{
    if (writer != nullptr)
        return ProgramWriteScope(*writer);
    return ProgramWriteScope();
}

} // namespace Ferrox::juce_ext
