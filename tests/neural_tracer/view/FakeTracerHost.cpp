/*
 * Keeps the fake host's lists and scripted answers consistent enough for the view to work on them.
 * Traces are stored as one program inside another: the outer record holds its own texts, and its
 * "TracerAmpTrace" entry holds the JSON of the inner payload. Folders and traces are addressed by
 * index, with -1, null, an empty value or a failed result for a miss. Methods that start or match
 * something count the call first and then return the result the test has set. Choosers only park
 * their callback until the test answers.
 */
#include "FakeTracerHost.h"

#include <algorithm>

#include "neural_tracer/identifiers/TracerIds.h"

namespace Ferrox::test
{
namespace
{
Ferrox::String key(const juce::String& text)
{
    return Ferrox::String(text);
}

Ferrox::Variant text(const juce::String& value)
{
    return Ferrox::Variant(Ferrox::String(value));
}

// Turns a null value into an empty text before any conversion, so a missing entry and an empty one
// look the same to a test.
juce::String textOf(const Ferrox::Variant& value)
{
    if (value.isNull())
        return {};
    return value.isString() ? value.getStringReference().toJuceString() : value.toString().toJuceString();
}

// Keys of the inner payload. They also serve as the keys into traceTexts when the tracer program
// is stored, so the view's texts have to use these spellings.
const char* const payloadKeys[] = { "TraceType", "InstrumentType", "GainType",   "Notes",
                                    "Amplifier", "Cabinet",        "Microphone", "Stomp" };
// Keys of the outer record, in the same order as payloadKeys. Apart from "TraceType" they carry a
// "Trace" prefix, for example "TraceNotes" against "Notes".
const char* const recordKeys[] = { "TraceType",      "TraceInstrumentType", "TraceGainType",   "TraceNotes",
                                   "TraceAmplifier", "TraceCabinet",        "TraceMicrophone", "TraceStomp" };
} // namespace

// Resources come from the directory that holds the test archive. The "Default" folder is created
// here and so has index 0.
FakeTracerHost::FakeTracerHost()
    : resources(juce::File(BREVANT_TEST_ARCHIVE).getParentDirectory())
{
    folders.push_back({ "Default", {} });
}

// Signals the event so that a match() still being held leaves its wait.
FakeTracerHost::~FakeTracerHost()
{
    matchRelease.signal();
}

// Creates the folder if it is missing and appends the trace without checking for a duplicate name.
// On a new host, a trace for "Tracer Traces" returns (1, 0): "Default" is folder 0, the new folder
// is 1, and the trace is its first.
std::pair<int, int> FakeTracerHost::addStoredTrace(const juce::String& folderName, const juce::String& name,
                                                   const juce::String& traceType)
{
    int folder = findFolder(folderName);
    if (folder < 0)
    {
        folders.push_back({ folderName, {} });
        folder = (int)folders.size() - 1;
    }
    // The payload is completed and written to JSON before the record takes it, since later changes
    // to this object would not be part of that JSON.
    Ferrox::Program payload(key(name), 15, key("FullNeuralTraceModel"));
    for (const auto* each : payloadKeys)
        payload.addMetadata(key(each), text({}));
    payload.setMetadata(key("TraceType"), text(traceType));
    Ferrox::Variant json(Ferrox::Variant::Type::object);
    payload.writeToJSON(json);

    auto record = std::make_unique<Ferrox::Program>(key(name), 15, key("FullNeuralTraceModel"));
    // Every key starts with an empty text; only the type is then filled in, in the record as well
    // as in the payload.
    for (const auto* each : recordKeys)
        record->addMetadata(key(each), text({}));
    record->setMetadata(key("TraceType"), text(traceType));
    record->addMetadata(key("TracerAmpTrace"), json);
    folders[(size_t)folder].traces.push_back(std::move(record));
    return { folder, (int)folders[(size_t)folder].traces.size() - 1 };
}

juce::String FakeTracerHost::recordText(int folder, int trace, const juce::String& recordKey) const
{
    // The lookup is not const because it hands out a changeable record; the cast is used for
    // reading only.
    auto* record = const_cast<FakeTracerHost*>(this)->getStoredTrace(folder, trace);
    return record != nullptr ? textOf(record->getMetadata(key(recordKey))) : juce::String();
}

juce::String FakeTracerHost::payloadText(int folder, int trace, const juce::String& payloadKey) const
{
    auto* record = const_cast<FakeTracerHost*>(this)->getStoredTrace(folder, trace);
    if (record == nullptr)
        return {};
    // Rebuilds the inner program from the stored JSON, so a test reads what was really written and
    // not a cached copy.
    const Ferrox::Program payload(record->getMetadata(key("TracerAmpTrace")));
    return textOf(payload.getMetadata(key(payloadKey)));
}

void FakeTracerHost::resetTracerProgram()
{
    ++resets;
    quantityMode = 0;
    traceTexts.clear();
}

// Replaces the whole list with one entry made from nextImport, whose own file is overwritten by
// the given path. Any earlier model no longer counts.
void FakeTracerHost::setProcessedFile(const juce::String& path)
{
    model = false;
    auto imported = nextImport;
    imported.file = juce::File(path);
    files = { imported };
    allFilesValid = nextImportValid;
}

juce::File FakeTracerHost::getFile(int index) const
{
    return index >= 0 && index < (int)files.size() ? files[(size_t)index].file : juce::File();
}

int FakeTracerHost::getFileLevelStatus(int index) const
{
    return index >= 0 && index < (int)files.size() ? files[(size_t)index].levelStatus : 0;
}

juce::String FakeTracerHost::getFileMessage(int index) const
{
    return index >= 0 && index < (int)files.size() ? files[(size_t)index].message : juce::String();
}

// Leaves out "Default" and sorts the rest, so a position in this list is not a folder index; go
// through findFolder() to get one.
juce::StringArray FakeTracerHost::getFolderNames() const
{
    juce::StringArray names;
    for (const auto& f : folders)
        if (f.name != "Default")
            names.add(f.name);
    names.sort(false);
    return names;
}

bool FakeTracerHost::isFileValid(int index) const
{
    return index >= 0 && index < (int)files.size() && files[(size_t)index].valid;
}

juce::String FakeTracerHost::getFileTraceType(int index) const
{
    return index >= 0 && index < (int)files.size() ? files[(size_t)index].traceType : juce::String();
}

void FakeTracerHost::setFileTraceType(int index, const juce::String& type)
{
    if (index >= 0 && index < (int)files.size())
        files[(size_t)index].traceType = type;
}

void FakeTracerHost::setAllFileTraceTypes(const juce::String& type)
{
    for (auto& entry : files)
        entry.traceType = type;
}

bool FakeTracerHost::removeFile(int index)
{
    if (index < 0 || index >= (int)files.size())
        return false;
    files.erase(files.begin() + index);
    // all_of() is true for an empty range, so the check for empty is needed to make the flag false
    // once the last file is gone. Removing the one invalid file of two turns it true.
    allFilesValid = !files.empty() && std::all_of(files.begin(), files.end(), [](auto& f) { return f.valid; });
    return true;
}

void FakeTracerHost::clearFiles()
{
    files.clear();
    allFilesValid = false;
}

juce::String FakeTracerHost::addFiles(const juce::StringArray& paths)
{
    addFilesThread = juce::Thread::getCurrentThreadId();
    bool duplicate = false;
    for (const auto& path : paths)
    {
        // Compares against the growing list, so a path given twice in the same call is also
        // caught. Duplicates are skipped and the remaining paths are still added.
        if (std::any_of(files.begin(), files.end(), [&](auto& f) { return f.file.getFullPathName() == path; }))
        {
            duplicate = true;
            continue;
        }
        FakeFile added;
        added.file = juce::File(path);
        added.message = "Levels OK";
        files.push_back(added);
    }
    allFilesValid = !files.empty() && std::all_of(files.begin(), files.end(), [](auto& f) { return f.valid; });
    return duplicate ? juce::String("One or more files have already been added to the list.") : juce::String();
}

// Counts the attempt even if it is set to fail; the running flag changes only on success.
juce::Result FakeTracerHost::startTracing()
{
    ++starts;
    if (startResult.wasOk())
        tracingRunning = true;
    return startResult;
}

void FakeTracerHost::cancelTracing()
{
    ++cancels;
    // Like the manager: only a running batch becomes cancelling.
    int running = 1;
    // Moves the state from 1 to 2 in one atomic step. If it is 0 or has been changed by another
    // thread, it stays as it is.
    batchState.compare_exchange_strong(running, 2);
    if (tracingRunning)
        cancelling = true;
}

juce::Result FakeTracerHost::startBatchTracing()
{
    ++batchStarts;
    if (startResult.wasOk())
        batchState = 1;
    return startResult;
}

juce::String FakeTracerHost::getTraceText(const juce::String& traceKey) const
{
    const auto found = traceTexts.find(traceKey);
    return found != traceTexts.end() ? found->second : juce::String();
}

void FakeTracerHost::setTraceText(const juce::String& traceKey, const juce::String& value, bool)
{
    traceTexts[traceKey] = value;
}

// Files the trace under the current batch and trace names, passing on just the type text. The
// other texts reach the payload through storeTracerProgramInTrace(). With buildStores off, the
// build succeeds but leaves nothing to find.
juce::Result FakeTracerHost::buildTraceProgram()
{
    if (buildResult.wasOk() && buildStores)
        addStoredTrace(batchName, traceName, getTraceText("TraceType"));
    return buildResult;
}

// Writes a new payload from traceTexts, with empty texts for keys the view never set. The record's
// own texts are left alone.
juce::Result FakeTracerHost::storeTracerProgramInTrace(int folder, int trace)
{
    auto* record = getStoredTrace(folder, trace);
    if (record == nullptr)
        return juce::Result::fail("not found");
    Ferrox::Program payload(record->getName(), 15, key("FullNeuralTraceModel"));
    for (const auto* each : payloadKeys)
        payload.addMetadata(key(each), text(getTraceText(each)));
    Ferrox::Variant json(Ferrox::Variant::Type::object);
    payload.writeToJSON(json);
    record->setMetadata(key("TracerAmpTrace"), json);
    return juce::Result::ok();
}

int FakeTracerHost::findFolder(const juce::String& name) const
{
    for (size_t i = 0; i < folders.size(); ++i)
        if (folders[i].name == name)
            return (int)i;
    return -1;
}

// Accepts a folder of -1, so the result of findFolder() can be passed straight in. If names
// repeat, the first one wins.
int FakeTracerHost::findTrace(int folder, const juce::String& name) const
{
    if (folder < 0 || folder >= (int)folders.size())
        return -1;
    const auto& traces = folders[(size_t)folder].traces;
    for (size_t i = 0; i < traces.size(); ++i)
        if (traces[i]->getName().toJuceString() == name)
            return (int)i;
    return -1;
}

juce::String FakeTracerHost::getFolderName(int folder) const
{
    return folder >= 0 && folder < (int)folders.size() ? folders[(size_t)folder].name : juce::String();
}

// The bounds check for both indexes that the other record methods rely on: null means that either
// one is out of range.
Ferrox::Program* FakeTracerHost::getStoredTrace(int folder, int trace)
{
    if (folder < 0 || folder >= (int)folders.size())
        return nullptr;
    auto& traces = folders[(size_t)folder].traces;
    return trace >= 0 && trace < (int)traces.size() ? traces[(size_t)trace].get() : nullptr;
}

bool FakeTracerHost::withStoredTrace(int folder, int trace, const std::function<void(Ferrox::Program&)>& use)
{
    auto* record = getStoredTrace(folder, trace);
    if (record == nullptr)
        return false;
    use(*record);
    return true;
}

// The name is checked before the record, so renaming a trace to the name it already has fails as a
// duplicate.
juce::Result FakeTracerHost::renameTrace(int folder, int trace, const juce::String& newName)
{
    if (findTrace(folder, newName) >= 0)
        return juce::Result::fail("A Trace named '" + newName + "' already exists.");
    auto* record = getStoredTrace(folder, trace);
    if (record == nullptr)
        return juce::Result::fail("not found");
    record->setName(key(newName));
    return juce::Result::ok();
}

juce::Result FakeTracerHost::createFolder(const juce::String& name)
{
    if (findFolder(name) >= 0)
        return juce::Result::fail("A folder named '" + name + "' already exists");
    folders.push_back({ name, {} });
    return juce::Result::ok();
}

// Checks both ends before touching anything, so a failure loses no trace. The trace goes to the
// end of the target, and those behind it in the source move down by one. Within one folder, moving
// index 0 of a, b, c gives b, c, a.
juce::Result FakeTracerHost::moveTrace(int folder, int trace, int targetFolder)
{
    if (getStoredTrace(folder, trace) == nullptr || targetFolder < 0 || targetFolder >= (int)folders.size())
        return juce::Result::fail("Error while moving the Trace");
    auto& from = folders[(size_t)folder].traces;
    auto moved = std::move(from[(size_t)trace]);
    from.erase(from.begin() + trace);
    folders[(size_t)targetFolder].traces.push_back(std::move(moved));
    return juce::Result::ok();
}

// A trace listed in failingUpdates fails before it is recorded, so updates holds the successful
// ones only.
juce::Result FakeTracerHost::updateTrace(int folder, int trace, int)
{
    auto* record = getStoredTrace(folder, trace);
    if (record == nullptr)
        return juce::Result::fail(" not found");
    if (failingUpdates.contains(record->getName().toJuceString()))
        return juce::Result::fail(record->getName().toJuceString() + " is read-only");
    updates.push_back({ folder, trace });
    return juce::Result::ok();
}

void FakeTracerHost::broadcastTraceChange(int changeKind, int, int)
{
    broadcasts.push_back(changeKind);
}

void FakeTracerHost::storeTracerViewState(bool open, int page)
{
    wasOpen = open;
    lastPage = page;
    ++storedStates;
}

// Counts and notes the recording before it waits, so both are set while the match is held.
juce::Result FakeTracerHost::match(const juce::File&, const juce::File& recording, const juce::File&)
{
    ++matches;
    matchedRecording = recording;
    // Held until released, or until the job's thread is asked to stop (the view closing).
    while (holdMatch && !matchRelease.wait(5))
        if (juce::Thread::currentThreadShouldExit())
        {
            stoppedWhileHeld = true;
            break;
        }
    return matchResult;
}

juce::String FakeTracerHost::getPlayerText(const juce::String& playerKey) const
{
    const auto found = playerTexts.find(playerKey);
    return found != playerTexts.end() ? found->second : juce::String();
}

std::unique_ptr<juce::Drawable> FakeTracerHost::getDrawable(const juce::String& entryName)
{
    drawableRequests.add(entryName);
    return resources.getDrawable(entryName);
}

juce::Image FakeTracerHost::getImage(const juce::String& entryName)
{
    return resources.getImage(entryName);
}

void FakeTracerHost::chooseFile(const juce::String& title, const juce::String& pattern,
                                std::function<void(const juce::File&)> chosen)
{
    chooserTitle = title;
    chooserPattern = pattern;
    pendingChooser = std::move(chosen);
}

// Keeps the callback and returns at once. A second call before an answer replaces the first
// callback.
void FakeTracerHost::chooseFilesAndFolders(const juce::String& title, const juce::String& pattern,
                                           std::function<void(const juce::Array<juce::File>&)> chosen)
{
    chooserTitle = title;
    chooserPattern = pattern;
    pendingMultipleChooser = std::move(chosen);
}

bool FakeTracerHost::answerMultipleChooser(const juce::Array<juce::File>& chosen)
{
    if (!pendingMultipleChooser)
        return false;
    // The callback is taken out and the member cleared before it runs. If the callback opens
    // another chooser, clearing afterwards would throw that new one away.
    auto answer = std::move(pendingMultipleChooser);
    pendingMultipleChooser = nullptr;
    answer(chosen);
    return true;
}

bool FakeTracerHost::answerChooser(const juce::File& file)
{
    if (!pendingChooser)
        return false;
    auto chosen = std::move(pendingChooser);
    pendingChooser = nullptr;
    chosen(file);
    return true;
}
} // namespace Ferrox::test
