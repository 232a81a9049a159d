#pragma once

#include "framework/AudioApplication.h"
#include "framework/GuardedProgramBanks.h"

#include <stdexcept>

namespace Ferrox::testing
{

/** A fixture's banks for setting up, with their writer scope held while this lives: `setUpBanks(x)->…` holds it
    for the expression, a named one to the end of its block (which then must not wait for the parameter worker). */
class HeldBanks
{
public:
    explicit HeldBanks(juce_ext::GuardedProgramBanks& guarded)
        : scope(guarded.lock())
        , banks(guarded.write(scope))
    {
    }

    template <typename Manager>
    HeldBanks(Manager& manager, std::true_type)
        : scope(manager.lockBanks())
        , banks(manager.getAggregator(scope))
    {
    }

    HeldBanks(const HeldBanks&) = delete;
    HeldBanks& operator=(const HeldBanks&) = delete;

    ProgramBankAggregator* operator->() noexcept { return &banks; }
    ProgramBankAggregator& operator*() noexcept { return banks; }

private:
    juce_ext::ProgramWriteScope scope;
    ProgramBankAggregator& banks;
};

inline HeldBanks setUpBanks(juce_ext::GuardedProgramBanks& banks)
{
    return HeldBanks(banks);
}

inline HeldBanks setUpBanks(juce_ext::AudioApplication& application)
{
    return HeldBanks(application.getProgramBanks());
}

/** The same for a program manager's banks. */
template <typename Manager>
requires requires(Manager& manager)
{
    manager.lockBanks();
}
HeldBanks setUpBanks(Manager& manager)
{
    return HeldBanks(manager, std::true_type {});
}

/** Banks of a fixture's own, which no parameter worker writes, for the fixture's life: their scope (of no
    application) locks nothing. Throws for banks that have a writer. */
inline ProgramBankAggregator& ownBanks(juce_ext::GuardedProgramBanks& banks)
{
    if (banks.getWriter() != nullptr)
        throw std::logic_error("these banks have a writer: hold its scope while changing them");
    auto scope = banks.lock();
    return banks.write(scope);
}

} // namespace Ferrox::testing
