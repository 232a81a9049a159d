#pragma once

#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramWriteScope.h"

namespace Ferrox::juce_ext
{
class AudioApplication;

/** Program banks whose current program the parameter worker of an application writes into: read freely, changed
    only against a held ProgramWriteScope of that application (the writer), so that a caller who forgets the
    scope, or passes a temporary one, does not compile, and one who passes a scope of another application, or
    one another thread holds, fails at once (std::logic_error) in every build.

    The writer is fixed when the banks are made. Banks without a writer (a view's own, a tool's) take the scope
    of no application that lock() gives, which locks nothing.
    @code
    auto scope = banks.lock();
    banks.write(scope).setCurrentProgramBankIndex(1);
    @endcode
    @anyThread (not the audio thread) */
class GuardedProgramBanks
{
public:
    /** @param writer the application whose parameter worker writes the current program; null: none, for good */
    explicit GuardedProgramBanks(const ApplicationDescriptor& descriptor, AudioApplication* writer = nullptr);

    GuardedProgramBanks(const GuardedProgramBanks&) = delete;
    GuardedProgramBanks& operator=(const GuardedProgramBanks&) = delete;

    /** The banks, for reading. */
    [[nodiscard]] const ProgramBankAggregator& read() const noexcept { return banks; }

    /** The banks, for changing, while `scope` (a scope of the writer, held by the calling thread) is held; throws
        std::logic_error for any other scope. */
    [[nodiscard]] ProgramBankAggregator& write(ProgramWriteScope& scope);
    /** A temporary or const scope may end before the banks are used. */
    ProgramBankAggregator& write(const ProgramWriteScope& scope) = delete;

    /** A scope of the writer: its writer lock, with every value posted before it stored. */
    [[nodiscard]] ProgramWriteScope lock() const;

    /** The application whose parameter worker writes these banks' current program (null: none). */
    [[nodiscard]] AudioApplication* getWriter() const noexcept { return writer; }

    /** Throws std::logic_error unless `scope` is a scope of `writer` held by the calling thread. */
    static void checkScope(const ProgramWriteScope& scope, const AudioApplication* writer);

private:
    ProgramBankAggregator banks;
    AudioApplication* const writer;
};

} // namespace Ferrox::juce_ext
