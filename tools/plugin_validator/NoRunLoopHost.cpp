/*
 * Loads a VST3 bundle into this process, drives it with noise blocks and records what it reports
 * back and from which thread. load() takes the module from dlopen to active processing, and the
 * destructor undoes those steps in reverse dependency order. Values set by setParameter() wait in
 * the input changes until the next process(). Values from the plug-in arrive as performEdit calls
 * or as output changes, and both end in takeReported(), which stores them in the atomic view.
 * Handler calls may come on any thread, so the call record sits behind a mutex and the parameter
 * list stays fixed once the handler is installed.
 */
#include "NoRunLoopHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Ferrox::validator
{
using namespace Steinberg;

namespace
{
bool sameIid(const TUID a, const TUID b) noexcept
{
    return FUnknownPrivate::iidEqual(a, b);
}

// Stops at the first zero or after 128 units, so a title that fills the whole array without a
// terminator is still read within bounds.
juce::String toJuceString(const Vst::String128 text)
{
    juce::String result;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += juce::String::charToString(static_cast<juce::juce_wchar>(text[i]));
    return result;
}

// Names the calling thread, so it has to run inside the plug-in's own call, as recordHandlerCall()
// does. A thread without a readable name gets the general wording.
juce::String describeThread()
{
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) == 0 && name[0] != 0)
        return "on the thread \"" + juce::String(name) + "\", not the host's";
    return "on a thread not the host's";
}

// Takes the pointer by reference and nulls it, so a second release of the same member does nothing
// and a member never filled by a partial load() is accepted.
template <typename Interface>
void releaseInterface(Interface*& pointer)
{
    if (pointer != nullptr)
        pointer->release();
    pointer = nullptr;
}
} // namespace

// The SDK's interfaces have no virtual destructors: they are released, never deleted through a base pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor")

/** The host context and component handler, one object as hosts often make it; no Linux::IRunLoop. Owned by the
    host, not by its reference count. */
class NoRunLoopHost::Context final : public Vst::IHostApplication, public Vst::IComponentHandler
{
public:
    explicit Context(NoRunLoopHost& hostToTell) : host(hostToTell) {}
    virtual ~Context() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The object has two interface bases, each with its own FUnknown, so the cast decides
        // which address the plug-in receives. FUnknown is answered through IHostApplication, since
        // a direct conversion would be ambiguous. Other requests, a run loop among them, get null
        // and kNoInterface.
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IHostApplication_iid))
            *obj = static_cast<Vst::IHostApplication*>(this);
        else if (sameIid(iid, Vst::IComponentHandler_iid))
            *obj = static_cast<Vst::IComponentHandler*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    // The count is constant because a unique_ptr in the host owns the object: a plug-in that
    // releases its reference can't destroy it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const char* text = "Ferrox No Run Loop Host";
        // The bound is inclusive so that the terminating zero is copied too: 23 characters make 24
        // units, well within the 128 of the array.
        for (size_t i = 0; i <= std::strlen(text); ++i)
            name[i] = static_cast<Vst::TChar>(text[i]);
        return kResultOk;
    }
    // Refuses each request, so a plug-in can't obtain message or attribute objects from this host.
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    // The edit calls answer kResultOk whichever thread they come on: a call off the host's thread
    // is recorded for the caller to judge, not refused.
    tresult PLUGIN_API beginEdit(Vst::ParamID id) override
    {
        host.recordHandlerCall("beginEdit", id);
        return kResultOk;
    }
    // Besides being recorded, the value goes into the view and is counted in editReports, apart
    // from the values that process() collects, so a caller can tell by which route a value came.
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        host.recordHandlerCall("performEdit", id);
        host.takeReported(id, value, host.editReports);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override
    {
        host.recordHandlerCall("endEdit", id);
        return kResultOk;
    }
    // Carries no parameter, so kNoParamId is passed; indexOf() is not expected to find it and the
    // record then names the call alone.
    tresult PLUGIN_API restartComponent(int32) override
    {
        host.recordHandlerCall("restartComponent", Vst::kNoParamId);
        return kResultOk;
    }

private:
    NoRunLoopHost& host;
};

/** A growing byte stream for a state handed from the component to the controller. */
class NoRunLoopHost::Stream final : public IBStream
{
public:
    virtual ~Stream() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, IBStream_iid))
        {
            *obj = static_cast<IBStream*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The stream lives on the stack of resync(), so references aren't counted and a plug-in must
    // not keep the pointer after its call returns.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read(void* destination, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = static_cast<int64>(bytes.size()) - position;
        // A read past the end is shortened, not failed: with 10 bytes stored and the position at
        // 8, asking for 4 copies 2 and reports 2. At the end, or for a negative size, the count is
        // 0 and the result is still kResultOk, so the reader has to look at numBytesRead.
        const auto count = static_cast<int32>(std::clamp<int64>(numBytes, 0, std::max<int64>(0, available)));
        if (count > 0)
            std::memcpy(destination, bytes.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* source, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        // Grows only when the write passes the end; otherwise it overwrites in place. With 10
        // bytes stored and the position at 6, writing 8 makes the size 14, while writing 3 leaves
        // it at 10.
        if (static_cast<size_t>(position + numBytes) > bytes.size())
            bytes.resize(static_cast<size_t>(position + numBytes));
        std::memcpy(bytes.data() + position, source, static_cast<size_t>(numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        // A mode that is neither current nor end counts from the start.
        const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? static_cast<int64>(bytes.size()) : 0;
        // Clamping keeps the position between 0 and the size, which read() and write() rely on for
        // their pointer arithmetic. With 10 bytes, seeking -3 from the end gives 7 and +5 from the
        // end gives 10, so a seek never opens a gap.
        position = std::clamp<int64>(base + pos, 0, static_cast<int64>(bytes.size()));
        if (result != nullptr)
            *result = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }

private:
    std::vector<char> bytes;
    int64 position = 0;
};

/** One block's parameter changes, a queue per parameter with room for a few points; sized at load, so that
    a block allocates nothing. */
class NoRunLoopHost::Changes final : public Vst::IParameterChanges
{
public:
    static constexpr int maxPoints = 8;

    // One queue per parameter is enough because addParameterData() gives each ID a single queue.
    // The vector isn't resized afterwards, so the queue pointers handed out stay valid.
    explicit Changes(int numParameters) : queues(static_cast<size_t>(std::max(1, numParameters))) {}
    virtual ~Changes() = default;

    void clear() noexcept
    {
        // Only the queues in use are reset, so the cost follows the number of changed parameters
        // and not the size of the whole set.
        for (int i = 0; i < used; ++i)
            queues[static_cast<size_t>(i)].numPoints = 0;
        used = 0;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IParameterChanges_iid))
        {
            *obj = static_cast<Vst::IParameterChanges*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return used; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < used ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    // Returns the queue already opened for this ID, or takes the next free one, so repeated
    // changes to a parameter within a block collect in one place. When all queues are taken it
    // returns null and leaves index as it was.
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override
    {
        for (int i = 0; i < used; ++i)
            if (queues[static_cast<size_t>(i)].id == id)
            {
                index = i;
                return &queues[static_cast<size_t>(i)];
            }
        if (used >= static_cast<int>(queues.size()))
            return nullptr;
        index = used;
        auto& queue = queues[static_cast<size_t>(used++)];
        queue.id = id;
        queue.numPoints = 0;
        return &queue;
    }

    // The points of one parameter in fixed arrays, stored by value in the vector of Changes. Its
    // data is public so that Changes can reset and read it without going through the virtual
    // calls.
    class Queue final : public Vst::IParamValueQueue
    {
    public:
        virtual ~Queue() = default;

        tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
        {
            if (sameIid(iid, FUnknown_iid) || sameIid(iid, Vst::IParamValueQueue_iid))
            {
                *obj = static_cast<Vst::IParamValueQueue*>(this);
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return numPoints; }
        tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            if (index < 0 || index >= numPoints)
                return kResultFalse;
            sampleOffset = offsets[static_cast<size_t>(index)];
            value = values[static_cast<size_t>(index)];
            return kResultOk;
        }
        // Points are kept in the order they are added and aren't sorted by offset. A full queue
        // refuses the point and leaves index unchanged.
        tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override
        {
            if (numPoints >= maxPoints)
                return kResultFalse;
            index = numPoints++;
            offsets[static_cast<size_t>(index)] = sampleOffset;
            values[static_cast<size_t>(index)] = value;
            return kResultOk;
        }

        Vst::ParamID id = Vst::kNoParamId;
        int numPoints = 0;
        std::array<int32, maxPoints> offsets {};
        std::array<Vst::ParamValue, maxPoints> values {};
    };

    /** Calls f(id, value) with the last point of each queue. */
    template <typename Function>
    void forEachLast(Function&& f)
    {
        for (int i = 0; i < used; ++i)
        {
            // The last point is the one added last, whatever its sample offset. A queue opened
            // without any point is skipped, since it has no value to give.
            const auto& queue = queues[static_cast<size_t>(i)];
            if (queue.numPoints > 0)
                f(queue.id, queue.values[static_cast<size_t>(queue.numPoints - 1)]);
        }
    }

private:
    std::vector<Queue> queues;
    int used = 0;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

NoRunLoopHost::NoRunLoopHost(const juce::File& bundleToLoad)
    : bundle(bundleToLoad)
    , hostThread(std::this_thread::get_id())
    , context(std::make_unique<Context>(*this))
{
}

NoRunLoopHost::~NoRunLoopHost()
{
    // Teardown goes from the outside in: processing stops, the two halves are disconnected, the
    // extra interfaces are released, and only then are the controller and the component terminated
    // and let go. The null checks let the same path clean up after a load() that stopped halfway.
    stopProcessing();
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    releaseInterface(componentPoint);
    releaseInterface(controllerPoint);
    releaseInterface(processor);
    if (controller != nullptr)
    {
        // Takes the handler away before terminate(), so the controller no longer holds a pointer
        // to the context, which this host is about to destroy.
        controller->setComponentHandler(nullptr);
        controller->terminate();
    }
    if (component != nullptr)
        component->terminate();
    releaseInterface(controller);
    releaseInterface(component);
    releaseInterface(factory);
    if (library != nullptr)
    {
        // ModuleExit pairs with a ModuleEntry that returned true, so a module that refused to
        // start is closed without it.
        if (entered)
            if (auto* moduleExit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")))
                moduleExit();
        // Comes last because the code and virtual tables of the factory, component and controller
        // live in this library; a release after it would jump into unmapped memory.
        dlclose(library);
    }
}

// Each step depends on the one before, and the first failure fills error and returns false.
// Whatever was created until then stays in the members for the destructor to release.
bool NoRunLoopHost::load(juce::String& error, int maxBlockSize)
{
    // Follows the VST3 bundle layout for 64-bit Linux: Example.vst3 is expected to hold
    // Contents/x86_64-linux/Example.so.
    const auto binary = bundle.getChildFile("Contents").getChildFile("x86_64-linux")
                            .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
    // RTLD_NOW makes an unresolved symbol fail here with a message instead of in the middle of a
    // later call; RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
    // after it.
    library = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = "cannot open " + binary.getFullPathName() + ": " + juce::String(dlerror());
        return false;
    }
    auto* moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
    // The short circuit means entered is set only when both functions were found and the entry was
    // really called, which is what the destructor goes by.
    if (moduleEntry == nullptr || getFactory == nullptr || !(entered = moduleEntry(library)))
    {
        error = "the module has no entry or did not start";
        return false;
    }
    factory = getFactory();
    if (factory == nullptr)
    {
        error = "the module gives no factory";
        return false;
    }
    // IPluginFactory3 is optional: a factory without it is used just the same, and the component
    // and controller receive the context through initialize() anyway. The query added a reference,
    // hence the release.
    IPluginFactory3* factory3 = nullptr;
    if (factory->queryInterface(IPluginFactory3_iid, reinterpret_cast<void**>(&factory3)) == kResultOk
        && factory3 != nullptr)
    {
        factory3->setHostContext(static_cast<Vst::IHostApplication*>(context.get()));
        factory3->release();
    }

    // Takes the first audio effect class that can be created. Classes of other categories are
    // passed over, and one that fails to be created leaves component null, so the search goes on.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info;
        if (factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* created = nullptr;
        if (factory->createInstance(info.cid, Vst::IComponent_iid, &created) == kResultOk)
            component = static_cast<Vst::IComponent*>(created);
    }
    if (component == nullptr || component->initialize(static_cast<Vst::IHostApplication*>(context.get())) != kResultOk)
    {
        error = "no audio effect component could be created and initialised";
        return false;
    }
    TUID controllerId;
    void* created = nullptr;
    // The component names its controller's class and the factory builds it as a separate object. A
    // component that names none ends the load here.
    if (component->getControllerClassId(controllerId) != kResultOk
        || factory->createInstance(controllerId, Vst::IEditController_iid, &created) != kResultOk || created == nullptr)
    {
        error = "no edit controller could be created";
        return false;
    }
    controller = static_cast<Vst::IEditController*>(created);
    if (controller->initialize(static_cast<Vst::IHostApplication*>(context.get())) != kResultOk)
    {
        error = "the edit controller did not initialise";
        return false;
    }
    // Connection points are optional on both sides. They are linked only when both exist, and in
    // both directions, since each connect() tells one side about the other.
    component->queryInterface(Vst::IConnectionPoint_iid, reinterpret_cast<void**>(&componentPoint));
    controller->queryInterface(Vst::IConnectionPoint_iid, reinterpret_cast<void**>(&controllerPoint));
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
    }
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo(i, info) != kResultOk)
            continue;
        Parameter parameter;
        parameter.id = info.id;
        parameter.title = toJuceString(info.title);
        parameter.stepCount = info.stepCount;
        parameter.defaultValue = info.defaultNormalizedValue;
        // Parameters with these flags are left out of automatable even if they also carry
        // kCanAutomate: with kCanAutomate alone a parameter qualifies, with kCanAutomate and
        // kIsBypass it doesn't.
        const auto hostKept = Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsBypass
                              | Vst::ParameterInfo::kIsProgramChange;
        // The MIDI controller parameters are excluded by title but stay in the list, so
        // findMidiControllerParameter() can still return their index.
        parameter.automatable = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 && (info.flags & hostKept) == 0
                                && !parameter.title.startsWith("MIDI CC ");
        Vst::String128 off {}, on {};
        // Both texts must be readable before they are compared, as a failed call may leave its
        // text empty.
        const bool reads = controller->getParamStringByValue(info.id, 0.0, off) == kResultOk
                           && controller->getParamStringByValue(info.id, 1.0, on) == kResultOk;
        // A parameter is a switch if it has one step, meaning two states, or if its ends read as
        // off and on. One with stepCount 0 that shows "Off" at 0.0 and "ON " at 1.0 therefore
        // counts, since spaces and case are ignored.
        parameter.isSwitch = parameter.automatable
                             && (info.stepCount == 1
                                 || (reads && toJuceString(off).trim().equalsIgnoreCase("off")
                                     && toJuceString(on).trim().equalsIgnoreCase("on")));
        parameters.push_back(parameter);
    }
    // A plain array is used because atomics can't be copied or moved, as a growing vector would
    // need. It has at least one element even when the plug-in has no parameters.
    view = std::make_unique<std::atomic<double>[]>(std::max<size_t>(1, parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i)
        view[i].store(controller->getParamNormalized(parameters[i].id));
    inputChanges = std::make_unique<Changes>(static_cast<int>(parameters.size()));
    outputChanges = std::make_unique<Changes>(static_cast<int>(parameters.size()));
    // Once the parameters are known: a call may come on any thread from here on.
    controller->setComponentHandler(context.get());

    if (component->queryInterface(Vst::IAudioProcessor_iid, reinterpret_cast<void**>(&processor)) != kResultOk
        || processor == nullptr)
    {
        error = "the component is no audio processor";
        return false;
    }
    // The block size promised here is also the size of the buffer, and process() clamps to that,
    // so the plug-in is never given a longer block than it was set up for.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, 44100.0 };
    if (processor->setupProcessing(setup) != kResultOk)
    {
        error = "setupProcessing refused 44.1 kHz, 32-bit, blocks of " + juce::String(maxBlockSize);
        return false;
    }
    buffer.setSize(2, maxBlockSize);
    if (component->setActive(true) != kResultOk)
    {
        error = "setActive(true) refused";
        return false;
    }
    // Recorded at once, so that stopProcessing() undoes exactly the steps that were taken.
    active = true;
    processor->setProcessing(true);
    processing = true;
    return true;
}

// Queues the value at sample 0 of the next block and shows it in the view at once, before the
// plug-in has seen it. An index out of range is ignored. The input changes have no lock, so this
// must not overlap process().
void NoRunLoopHost::setParameter(int index, double value)
{
    if (index < 0 || index >= static_cast<int>(parameters.size()))
        return;
    int32 queueIndex = 0, pointIndex = 0;
    if (auto* queue = inputChanges->addParameterData(parameters[static_cast<size_t>(index)].id, queueIndex))
        queue->addPoint(0, value, pointIndex);
    view[static_cast<size_t>(index)].store(value);
}

// Asks the controller's MIDI mapping on bus 0 and turns the resulting ID into an index of the
// parameter list. Returns -1 before a load, without a mapping, without an assignment, or for an ID
// that isn't in the list.
int NoRunLoopHost::findMidiControllerParameter(int channel, int controllerNumber) const
{
    Vst::IMidiMapping* mapping = nullptr;
    if (controller == nullptr
        || controller->queryInterface(Vst::IMidiMapping_iid, reinterpret_cast<void**>(&mapping)) != kResultOk
        || mapping == nullptr)
        return -1;
    Vst::ParamID id = Vst::kNoParamId;
    const bool found = mapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                            static_cast<Vst::CtrlNumber>(controllerNumber), id)
                       == kResultOk;
    mapping->release();
    if (!found)
        return -1;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Needs a successful load(), as it uses the processor and both change lists unchecked. A request
// above the loaded block size is shortened: 1000 samples after a load with 512 runs 512.
void NoRunLoopHost::process(int numSamples)
{
    numSamples = std::min(numSamples, buffer.getNumSamples());
    // nextFloat() lies in 0 to 1, so the noise stays within -0.25 and 0.25. It is written afresh
    // for each block because the plug-in's output has overwritten the last one.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    Vst::AudioBusBuffers input, output;
    input.numChannels = output.numChannels = buffer.getNumChannels();
    // The plug-in processes in place, as hosts often ask.
    input.channelBuffers32 = output.channelBuffers32 = const_cast<float**>(buffer.getArrayOfWritePointers());
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = inputChanges.get();
    data.outputParameterChanges = outputChanges.get();
    // The outputs are cleared before the call so that only this block's reports are read, and the
    // inputs after it so that each queued change is delivered once.
    outputChanges->clear();
    processor->process(data);
    inputChanges->clear();
    outputChanges->forEachLast([this](Vst::ParamID id, double value) { takeReported(id, value, processReports); });
}

// Stops processing before deactivating, the reverse of load(). The flags make it harmless to call
// twice, or before the destructor calls it again.
void NoRunLoopHost::stopProcessing()
{
    if (processing)
        processor->setProcessing(false);
    processing = false;
    if (active)
        component->setActive(false);
    active = false;
}

void NoRunLoopHost::setViewValue(int index, double value) noexcept
{
    if (index >= 0 && index < static_cast<int>(parameters.size()))
        view[static_cast<size_t>(index)].store(value);
}

// An index out of range gives 0.0, the same as a parameter that stands at 0.
double NoRunLoopHost::viewValue(int index) const noexcept
{
    return index >= 0 && index < static_cast<int>(parameters.size()) ? view[static_cast<size_t>(index)].load() : 0.0;
}

// Hands the component's state to the controller and returns the controller's values in the order
// of the parameter list. The view is left alone, so the two can be compared afterwards.
std::vector<double> NoRunLoopHost::resync()
{
    Stream state;
    component->getState(&state);
    // Writing left the position at the end; without the rewind the controller would read 0 bytes.
    state.seek(0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState(&state);
    std::vector<double> values;
    for (const auto& parameter : parameters)
        values.push_back(controller->getParamNormalized(parameter.id));
    return values;
}

// Returns a copy taken under the lock, so the caller can read it while other threads go on
// recording.
NoRunLoopHost::HandlerCalls NoRunLoopHost::getHandlerCalls() const
{
    const std::lock_guard<std::mutex> scoped(callsLock);
    return handlerCalls;
}

void NoRunLoopHost::recordHandlerCall(const char* what, std::uint32_t id)
{
    // The host's thread is the one that constructed this object, whichever thread calls load()
    // later.
    const bool onHostThread = std::this_thread::get_id() == hostThread;
    // Looked up outside the lock: the parameter list no longer changes once the handler is
    // installed.
    const auto index = indexOf(id);
    const std::lock_guard<std::mutex> scoped(callsLock);
    ++handlerCalls.calls;
    if (onHostThread)
        return;
    // Each call off the host's thread is counted, but only the first is described, for example:
    // performEdit of "Gain" on the thread "worker", not the host's.
    if (handlerCalls.offHostThread++ == 0)
        handlerCalls.firstOffHostThread = juce::String(what)
                                          + (index >= 0 ? " of \"" + parameters[static_cast<size_t>(index)].title + "\""
                                                        : juce::String())
                                          + " " + describeThread();
}

// Both report routes end here, each with its own counter. An ID that isn't in the list changes
// neither the view nor the count, so the counters hold only reports that reached the view.
void NoRunLoopHost::takeReported(std::uint32_t id, double value, std::atomic<int>& counter)
{
    const auto index = indexOf(id);
    if (index < 0)
        return;
    view[static_cast<size_t>(index)].store(value);
    ++counter;
}

int NoRunLoopHost::indexOf(std::uint32_t id) const noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace Ferrox::validator
