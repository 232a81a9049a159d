#pragma once

namespace Ferrox::juce_ext
{
class AudioApplication;
class GuardedProgramBanks;
class ParameterChangeWorker;

/** The writer lock of an application held by the calling thread, with every parameter value posted before it was
    taken already stored in the current program.

    The application's banks (GuardedProgramBanks) hand out their mutable aggregator, and the application its
    current program, only against one of these: every operation that adds, removes, replaces, moves or switches
    a program or a bank, resets the current program or reads it to save it holds one, so that a value arriving
    from another thread lands in the program it was meant for and nothing deletes a program another writer is
    storing into. The audio thread never makes one: it reads host parameters, never programs.

    A scope is a named local that is neither const nor copied: what hands out mutable banks or programs takes it
    as `ProgramWriteScope&`, so a temporary (which ends before the banks are used) does not compile, and checks
    on every use, in every build, that it is the writer's and held by the calling thread.

    Recursive: an operation may make one inside another's. Only the outermost one stores what is pending, so that
    a value arriving while an operation runs waits for its end and lands in the program current then, never in
    one the operation is about to leave or has just reverted.
    @code
    ProgramWriteScope scope(application);
    application.storeProgram(restored, scope);
    @endcode
    @anyThread (not the audio thread) */
class ProgramWriteScope
{
public:
    explicit ProgramWriteScope(AudioApplication& application);
    ~ProgramWriteScope();

    ProgramWriteScope(const ProgramWriteScope&) = delete;
    ProgramWriteScope& operator=(const ProgramWriteScope&) = delete;

    /** Whether this is the scope of that application (null: of no application). */
    [[nodiscard]] bool isOf(const AudioApplication* application) const noexcept { return owner == application; }

    /** Whether the calling thread holds the writer lock this scope took (always, for a scope of no application or
        of one whose worker does not run yet). */
    [[nodiscard]] bool isHeldByCurrentThread() const noexcept;

private:
    friend class GuardedProgramBanks;

    /** A scope of no application, for banks no parameter worker writes (a view's own, a tool's): it locks
        nothing. Only such banks make one (GuardedProgramBanks::lock()). */
    ProgramWriteScope() noexcept;

    AudioApplication* owner;
    ParameterChangeWorker* worker;
};

/** The writer lock of an application held by the calling thread for reading: while it is held no writer adds,
    removes, replaces or switches a program or a bank, nor changes the current program, so what is read through
    it (the application's findCurrentProgram(reader)) stays what it was until the scope ends. A restore on a
    host's thread replaces the current program; only a reader holding one of these may keep a pointer or a
    reference into it, and only for the scope's life.

    It takes the same lock as a ProgramWriteScope (recursive, so it nests inside one and one inside it) but stores
    nothing pending: a read is no writer. Made only as a named local: what hands out programs against it takes
    `const ProgramReadScope&` and refuses a temporary, which would end before the program is used.
    @code
    const ProgramReadScope reader(application);
    if (const auto* program = application.findCurrentProgram(reader))
        show(program->getName());
    @endcode
    @anyThread (not the audio thread) */
class ProgramReadScope
{
public:
    explicit ProgramReadScope(const AudioApplication& application);
    ~ProgramReadScope();

    ProgramReadScope(const ProgramReadScope&) = delete;
    ProgramReadScope& operator=(const ProgramReadScope&) = delete;

    /** Whether this is the scope of that application. */
    [[nodiscard]] bool isOf(const AudioApplication* application) const noexcept { return owner == application; }

    /** Whether the calling thread holds the lock this scope took (always, for a scope of no application or of
        one whose worker does not run yet). */
    [[nodiscard]] bool isHeldByCurrentThread() const noexcept;

private:
    friend class GuardedProgramBanks;

    /** A reader's scope of no application, for banks no parameter worker writes: it locks nothing. Only such
        banks make one (GuardedProgramBanks::readLock()). */
    ProgramReadScope() noexcept;

    const AudioApplication* owner;
    ParameterChangeWorker* worker;
};

} // namespace Ferrox::juce_ext
