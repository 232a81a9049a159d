#pragma once

#include "framework/AudioApplication.h"
#include "framework/GuardedProgramBanks.h"

namespace Ferrox::testing
{

/** A fixture's banks for setting up, before any other thread reaches them: taken under a scope that ends at
    once, so only for set-up and checks while nothing else runs. */
inline ProgramBankAggregator& setUpBanks(juce_ext::GuardedProgramBanks& banks)
{
    return banks.write(banks.lock());
}

inline ProgramBankAggregator& setUpBanks(juce_ext::AudioApplication& application)
{
    return setUpBanks(application.getProgramBanks());
}

/** The same for a program manager's banks. */
template <typename Manager>
auto setUpBanks(Manager& manager) -> decltype(manager.getAggregator(manager.lockBanks()))
{
    return manager.getAggregator(manager.lockBanks());
}

} // namespace Ferrox::testing
