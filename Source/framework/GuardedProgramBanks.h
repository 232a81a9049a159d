#pragma once

#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramWriteScope.h"

#include <atomic>
#include <memory>

namespace Ferrox::juce_ext
{
class AudioApplication;

/** Program banks whose current program the parameter worker of an application writes into: changed only against
    a held ProgramWriteScope of that application (the writer), so that a caller who forgets the scope, or passes
    a temporary one, does not compile, and one who passes a scope of another application, or one another thread
    holds, fails at once (std::logic_error) in every build. A reader holds a ProgramReadScope of the writer
    (readLock(), read(scope)) for as long as it uses what it read, since a host restores on a thread of its own;
    a rebuild replaces them whole (publish()), so even an unscoped reader finds old banks or new.

    The writer is fixed when the banks are made. Banks without a writer (a view's own, a tool's) take the scopes
    of no application that lock() and readLock() give, which lock nothing.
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

    /** The banks published last (publish()), read without a scope: only for the views that keep the banks and
        read them on the message thread (a program manager's tree, the favourites browser). A writer on another
        thread (a host's restore) may change them meanwhile: every other reader holds a scope (read(scope)). */
    [[nodiscard]] const ProgramBankAggregator& read() const noexcept
    {
        return *published.load(std::memory_order_acquire);
    }

    /** The banks, for reading while `scope` (a reader's scope of the writer, held by the calling thread) is
        held, which no writer changes meanwhile; throws std::logic_error for any other scope. */
    [[nodiscard]] const ProgramBankAggregator& read(const ProgramReadScope& scope) const;
    const ProgramBankAggregator& read(const ProgramReadScope&& scope) const = delete;

    /** The banks, for changing, while `scope` (a scope of the writer, held by the calling thread) is held; throws
        std::logic_error for any other scope. */
    [[nodiscard]] ProgramBankAggregator& write(ProgramWriteScope& scope);
    /** A temporary or const scope may end before the banks are used. */
    ProgramBankAggregator& write(const ProgramWriteScope& scope) = delete;

    /** Replaces the banks whole with `banks`, built off the lock, while `scope` (as for write()) is held, and
        returns the replaced ones. A reader finds either the old banks or the new ones, never none: nothing is
        changed in place. Keep what is returned for as long as a reader may hold a reference taken into it. */
    [[nodiscard]] std::unique_ptr<ProgramBankAggregator> publish(std::unique_ptr<ProgramBankAggregator> banks,
                                                                 ProgramWriteScope& scope);
    std::unique_ptr<ProgramBankAggregator> publish(std::unique_ptr<ProgramBankAggregator> banks,
                                                   const ProgramWriteScope& scope) = delete;

    /** A scope of the writer: its writer lock, with every value posted before it stored. */
    [[nodiscard]] ProgramWriteScope lock() const;

    /** A reader's scope of the writer (of no application for banks without one), for read(scope).
        @code
        const auto reader = banks.readLock();
        const auto* bank = banks.read(reader).getCurrentProgramBank();
        @endcode */
    [[nodiscard]] ProgramReadScope readLock() const;

    /** The application whose parameter worker writes these banks' current program (null: none). */
    [[nodiscard]] AudioApplication* getWriter() const noexcept { return writer; }

    /** Throws std::logic_error unless `scope` is a scope of `writer` held by the calling thread. */
    static void checkScope(const ProgramWriteScope& scope, const AudioApplication* writer);
    /** The same for a reader's scope. */
    static void checkScope(const ProgramReadScope& scope, const AudioApplication* writer);

private:
    std::unique_ptr<ProgramBankAggregator> banks;
    std::atomic<ProgramBankAggregator*> published;
    AudioApplication* const writer;
};

} // namespace Ferrox::juce_ext
