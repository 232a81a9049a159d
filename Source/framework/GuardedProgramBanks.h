#pragma once

#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramWriteScope.h"

namespace Ferrox::juce_ext
{
class AudioApplication;

/** Program banks whose current program the parameter worker of an application writes into: read freely, changed
    only against a held ProgramWriteScope of that application (the writer), so that a caller who forgets the
    scope does not compile.

    Banks without a writer (a view's own, a manager's before its owner attaches, a tool's) take a scope of no
    application, which locks nothing.
    @code
    const auto scope = banks.lock();
    banks.write(scope).setCurrentProgramBankIndex(1);
    @endcode
    @anyThread (not the audio thread) */
class GuardedProgramBanks
{
public:
    explicit GuardedProgramBanks(const ApplicationDescriptor& descriptor);

    GuardedProgramBanks(const GuardedProgramBanks&) = delete;
    GuardedProgramBanks& operator=(const GuardedProgramBanks&) = delete;

    /** The banks, for reading. */
    [[nodiscard]] const ProgramBankAggregator& read() const noexcept { return banks; }

    /** The banks, for changing, while `scope` (a scope of the writer) is held. */
    [[nodiscard]] ProgramBankAggregator& write(const ProgramWriteScope& scope) noexcept;

    /** A scope of the writer: its writer lock, with every value posted before it stored. */
    [[nodiscard]] ProgramWriteScope lock() const;

    /** The application whose parameter worker writes these banks' current program (null: none). Set before
        another thread reaches the banks. */
    void setWriter(AudioApplication* application) noexcept { writer = application; }
    [[nodiscard]] AudioApplication* getWriter() const noexcept { return writer; }

private:
    ProgramBankAggregator banks;
    AudioApplication* writer = nullptr;
};

} // namespace Ferrox::juce_ext
