#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Steinberg
{
class IPluginFactory;
namespace Vst
{
class IComponent;
class IAudioProcessor;
class IEditController;
class IConnectionPoint;
} // namespace Vst
} // namespace Steinberg

namespace Ferrox::validator
{

/** A small VST3 host of its own on the SDK's interfaces alone, for one instance of a bundle's first audio
    effect: as hosts do that give a plug-in no run loop (Linux::IRunLoop) in their host context, nor a view
    frame. Its host context is also the component handler, and it records each handler call with its thread:
    the thread that made the host is the host's own (its UI thread); a call on any other is a fault.

    It keeps its view of the plug-in's parameters as a host does: the values it set itself (automation in the
    next block's input parameter changes) and those the plug-in reported, by performEdit or in the output
    parameter changes of a process call. resync() then asks the plug-in for its values as a host does after a
    restore (the component's state handed to the controller, which re-reads its parameters); a value that
    differs from the view is one the plug-in changed without telling the host.
    @code
    NoRunLoopHost host (bundle);
    if (! host.load (error)) ...
    std::thread audio ([&] { host.setParameter (3, 1.0); host.process (512); });
    ...
    audio.join();
    host.stopProcessing();
    const auto plugins = host.resync();
    @endcode
    load, stopProcessing, resync and the destructor on the host's own thread; process on one audio thread. */
class NoRunLoopHost
{
public:
    struct Parameter
    {
        std::uint32_t id = 0;
        juce::String title;
        int stepCount = 0;
        double defaultValue = 0.0;
        /** Automatable by a host: not read-only, not bypass, not a program list, not a MIDI controller stand-in. */
        bool automatable = false;
        /** A two-state control: one step, or ends that read "Off" and "On". */
        bool isSwitch = false;
    };

    struct HandlerCalls
    {
        int calls = 0;
        int offHostThread = 0;
        /** The first call off the host's thread: which, and on which thread. */
        juce::String firstOffHostThread;
    };

    explicit NoRunLoopHost(const juce::File& bundle);
    ~NoRunLoopHost();

    NoRunLoopHost(const NoRunLoopHost&) = delete;
    NoRunLoopHost& operator=(const NoRunLoopHost&) = delete;

    /** Loads the module and creates, connects, sets up (44.1 kHz, stereo, blocks up to maxBlockSize) and
        activates the component and its controller; false with the reason when it cannot. */
    [[nodiscard]] bool load(juce::String& error, int maxBlockSize = 512);

    [[nodiscard]] const std::vector<Parameter>& getParameters() const noexcept { return parameters; }

    /** Host automation of parameter `index` at the start of the next block. On the thread that calls process() */
    void setParameter(int index, double value);

    /** The parameter a MIDI controller of the event bus reaches (IMidiMapping), or -1. */
    [[nodiscard]] int findMidiControllerParameter(int channel, int controller) const;

    /** Processes one block of noise (the parameter changes set since the last block go with it). */
    void process(int numSamples);

    /** Ends processing and deactivates. */
    void stopProcessing();

    /** Sets the host's view of parameter `index` (a value it re-read), sending nothing. */
    void setViewValue(int index, double value) noexcept;

    /** The host's view of parameter `index`. @anyThread */
    [[nodiscard]] double viewValue(int index) const noexcept;

    /** How many values the plug-in reported through output parameter changes, and through performEdit. */
    [[nodiscard]] int reportedByProcess() const noexcept { return processReports.load(); }
    [[nodiscard]] int reportedByEdits() const noexcept { return editReports.load(); }

    /** The plug-in's values as it gives them after a restore (getState, then setComponentState). */
    [[nodiscard]] std::vector<double> resync();

    [[nodiscard]] HandlerCalls getHandlerCalls() const;

private:
    class Context;
    class Stream;
    class Changes;

    void recordHandlerCall(const char* what, std::uint32_t id);
    void takeReported(std::uint32_t id, double value, std::atomic<int>& counter);
    [[nodiscard]] int indexOf(std::uint32_t id) const noexcept;

    juce::File bundle;
    void* library = nullptr;
    bool entered = false;
    std::thread::id hostThread;
    std::unique_ptr<Context> context;
    std::unique_ptr<Changes> inputChanges;
    std::unique_ptr<Changes> outputChanges;
    // The plug-in's interfaces, released by the destructor.
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool active = false;
    bool processing = false;

    std::vector<Parameter> parameters;
    std::unique_ptr<std::atomic<double>[]> view;
    std::atomic<int> processReports { 0 };
    std::atomic<int> editReports { 0 };
    mutable std::mutex callsLock;
    HandlerCalls handlerCalls;

    juce::AudioBuffer<float> buffer;
    juce::Random random { 4711 };
};

} // namespace Ferrox::validator
