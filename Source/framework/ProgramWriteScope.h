#pragma once

namespace Ferrox::juce_ext
{
class AudioApplication;
class ParameterChangeWorker;

/** The writer lock of an application held by the calling thread, with every parameter value posted before it was
    taken already stored in the current program.

    Every operation that changes which program is current, replaces it, or reads it to save it takes one as an
    argument (or makes one itself), so that a value arriving from another thread lands in the program it was
    meant for and nothing deletes a program another writer is storing into. The audio thread never makes one: it
    reads host parameters, never programs. Recursive: an operation may make one inside another's.
    @code
    const ProgramWriteScope scope(application);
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

private:
    ParameterChangeWorker* worker;
};

} // namespace Ferrox::juce_ext
