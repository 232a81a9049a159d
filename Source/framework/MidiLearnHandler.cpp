/*
 * Edits MIDI bindings on one thread while another reads them without a lock. Each edit changes the
 * working table and then calls publish(), which swaps in a copy and keeps a replaced table until
 * its reader has let go. Learning runs from startLearning(), which stores a template, to
 * processLearnEvent(), which completes it with the incoming message. Learned, removed and range
 * edits in the global scope are also saved to the bindings file, and listeners are told last. JSON
 * is read into fresh maps that replace a scope only once the input is accepted.
 */
#include "framework/MidiLearnHandler.h"

#include "core/AtomicFileOutputStream.h"
#include "core/FileInputStream.h"
#include "core/JSON.h"

#include <iostream>

namespace Ferrox
{
namespace
{
using BindingSet = MidiBindingTable::BindingSet;
using Map = MidiBindingTable::Map;

// Pairs a special target with the text that stands for it in bindings JSON. The texts are part of
// the stored format: if one changed, resolveTarget() would no longer recognise it in saved
// bindings.
struct SpecialName
{
    int target;
    const char* name;
};

constexpr SpecialName specialNames[] = {
    { MidiBinding::presetNext, "Preset - Next" },
    { MidiBinding::presetPrevious, "Preset - Previous" },
    { MidiBinding::presetUserSelected, "Preset - User selected" },
    { MidiBinding::tunerShowHide, "Tuner - Show/Hide" },
    { MidiBinding::tapTempo, "Tap Tempo" },
};

const char* const noUsableBindingMessage = "JSON does not contain any usable CC or PC binding";

/** True when the bindings JSON lists at least one entry in "CC" or "PC". */
bool containsEntries(const Variant& json)
{
    if (!json.isObject())
        return false;

    const auto& members = json.getObjectReference();
    // A missing member or one of another type counts as no entries.
    const auto count = [](const Variant& list) { return list.isArray() ? list.getArrayReference().size() : 0; };
    return count(members.getValue("CC")) + count(members.getValue("PC")) > 0;
}

bool isMessageNumber(int number) noexcept
{
    return number >= 0 && number <= 127;
}

bool isMessageKind(int kind) noexcept
{
    return kind == MidiBinding::controlChange || kind == MidiBinding::programChange;
}

// Unlike findSet(), this also returns an empty set, which removeEmptySets() depends on. The range
// check protects the cast, where 256 would wrap to 0.
BindingSet* findMutableSet(Map& map, int number) noexcept
{
    if (!isMessageNumber(number))
        return nullptr;

    auto* entry = map.findEntry(static_cast<unsigned char>(number));
    return entry != nullptr ? &entry->value : nullptr;
}

/** Calls visit(set) for every set of a map, in the map's order. */
template <typename Visitor>
void forEachSet(Map& map, Visitor&& visit)
{
    // The visitor may change the sets but must not add or remove map entries, because the walk
    // follows their next pointers.
    for (int b = 0; b < map.getNumBuckets(); ++b)
        for (auto* entry = map.getBucketHead(b); entry != nullptr; entry = entry->next)
            visit(entry->value);
}

/** Removes the bindings a predicate selects from every set; true when any went. */
template <typename Predicate>
bool removeWhere(Map& map, Predicate&& shouldRemove)
{
    bool removedAny = false;

    forEachSet(map,
               [&](BindingSet& set)
               {
                   // Counting down keeps the indices still to be visited valid after a removal.
                   for (int i = set.size(); --i >= 0;)
                   {
                       if (shouldRemove(set.getReference(i)))
                       {
                           set.removeAndReturn(i);
                           removedAny = true;
                       }
                   }
               });

    return removedAny;
}

/** Entries whose set became empty are dropped, so a scope without bindings writes no member for them. */
void removeEmptySets(Map& map)
{
    // Goes by number instead of by bucket, so removing an entry cannot disturb a walk along the
    // chains.
    for (int number = 0; number <= 127; ++number)
        if (auto* set = findMutableSet(map, number); set != nullptr && set->isEmpty())
            map.remove(static_cast<unsigned char>(number));
}

/** The number of an entry: decimal digits only, 0 to 127. */
int readEntryNumber(const String& name)
{
    const auto text = name.toStdString();

    // Without this check an empty name would come out as number 0.
    if (text.empty())
        return -1;

    int number = 0;

    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return -1;

        number = number * 10 + (c - '0');

        // Checked after each digit, so a long string of digits cannot overflow: "1280" gives 1,
        // 12, then 128 and stops. Leading zeros are accepted, so "007" is 7.
        if (number > 127)
            return -1;
    }

    return number;
}

float readNumber(const Variant& value) noexcept
{
    // Integers and fractions are both accepted, so 1 and 1.0 in a file give the same range end.
    return value.isInt() ? static_cast<float>(value.getInt()) : static_cast<float>(value.getDouble());
}

const BindingSet& emptySet()
{
    // One shared instance lets the getters return a reference even when a number has no bindings.
    static const BindingSet empty;
    return empty;
}
} // namespace

//==============================================================================
MidiLearnHandler::ReadScope::ReadScope(const MidiLearnHandler& owner) noexcept
    : handler(owner)
    , table(owner.acquireTable())
{
}

// The scope's table must not be used after this, since the next collection may delete it.
MidiLearnHandler::ReadScope::~ReadScope()
{
    handler.releaseTable();
}

//==============================================================================
MidiLearnHandler::MidiLearnHandler(const Program& applicationProgram, const File& bindingsFile, const String& key)
    : program(applicationProgram)
    , globalBindingsFile(bindingsFile)
    , metadataKey(key)
    , live(new MidiBindingTable())
{
    // Runs in the body because importing resolves names through the program and publishes over the
    // live table. A missing file is normal, and a failed import is only reported, leaving the
    // handler without global bindings.
    if (globalBindingsFile.existsAsFile())
        if (const auto result = importBindingsFile(globalBindingsFile); !result.ok)
            std::cout << result.message << std::endl;
}

MidiLearnHandler::~MidiLearnHandler()
{
    // The retired tables belong to smart pointers, so only the live one is deleted by hand. No
    // reader may be active by now.
    delete live.load();
}

//==============================================================================
const MidiBindingTable& MidiLearnHandler::acquireTable() const noexcept
{
    // Announce the table before trusting it: a writer that replaced it in between is seen on the second load, and
    // a writer that replaces it afterwards sees the announcement and keeps it alive (both sides sequentially
    // consistent).
    jassert(inUse.load() == nullptr); // one reader at a time
    auto* table = live.load();

    for (;;)
    {
        inUse.store(table);
        auto* now = live.load();

        // If the writer swaps A for B between the first load and the announcement, the reader
        // announces A, loads B here and goes round again with B, without having read from A.
        if (now == table)
            return *table;

        table = now;
    }
}

void MidiLearnHandler::releaseTable() const noexcept
{
    // Only withdraws the announcement. A table retired in the meantime is deleted by a later
    // publish() or collectRetiredTables(), so the reader itself never frees memory.
    inUse.store(nullptr);
}

void MidiLearnHandler::publish()
{
    // The copy is finished before the swap, so a reader cannot meet a half-built table, and it is
    // made before the lock to keep the locked part short.
    auto fresh = std::make_unique<MidiBindingTable>(working);
    const std::lock_guard<std::mutex> lock(retiredLock);
    // The swap has to come before collectRetired() looks at inUse. A reader that announced the old
    // table earlier is then seen there, and one that announces it later finds the new table on its
    // second load.
    retired.emplace_back(live.exchange(fresh.release()));
    collectRetired();
}

// Frees a table that the last publish() had to keep because it was being read; without another
// edit it would otherwise stay until the handler is destroyed.
void MidiLearnHandler::collectRetiredTables()
{
    const std::lock_guard<std::mutex> lock(retiredLock);
    collectRetired();
}

// The caller must hold retiredLock. As there is one reader at a time, at most one table survives
// the call.
void MidiLearnHandler::collectRetired()
{
    const auto* reading = inUse.load();
    std::erase_if(retired, [reading](const auto& table) { return table.get() != reading; });
}

//==============================================================================
void MidiLearnHandler::startLearning(const MidiBinding& bindingTemplate, const MidiLearnEvent* replaced)
{
    learnTemplate = bindingTemplate;

    // Derived from the target, so a template need not set the tap flag itself.
    if (learnTemplate.target == MidiBinding::tapTempo)
        learnTemplate.tap = true;

    // Reset first, because a number of -1 tells processLearnEvent() that nothing is being
    // replaced.
    replacedBinding = MidiBinding();

    if (replaced != nullptr)
    {
        replacedBinding.target = bindingTemplate.target;
        replacedBinding.kind = replaced->kind;
        replacedBinding.number = replaced->number;
    }

    // Set last and with release order, so a thread that reads the flag with acquire order also
    // sees the template and the replaced binding.
    learning.store(true, std::memory_order_release);
}

std::optional<MidiBinding> MidiLearnHandler::processLearnEvent(const MidiLearnEvent& event, bool stopAfter)
{
    // A rejected message leaves learning on, so the next usable one can still complete it.
    if (!isLearning() || !isMessageKind(event.kind) || !isMessageNumber(event.number))
        return std::nullopt;

    auto binding = learnTemplate;
    binding.kind = event.kind;
    binding.number = event.number;

    const auto number = static_cast<unsigned char>(event.number);
    const auto target = binding.target;
    // Tells whether the bindings file needs writing. Even an action learned for the program can
    // change the global maps, by taking over its message.
    bool globalChanged = false;
    auto& globalOfKind = working.getMap(true, event.kind);

    // An action takes its message over from every global binding on it.
    if (binding.isSpecial())
        globalChanged = globalOfKind.remove(number) || globalChanged;

    // A global parameter binding takes its message over from global actions.
    if (binding.isGlobal && !binding.isSpecial())
        if (auto* set = findMutableSet(globalOfKind, event.number))
            for (int i = set->size(); --i >= 0;)
                if (set->getReference(i).isSpecial())
                {
                    set->removeAndReturn(i);
                    globalChanged = true;
                }

    auto& scopeCC = working.getMap(binding.isGlobal, MidiBinding::controlChange);
    auto& scopePC = working.getMap(binding.isGlobal, MidiBinding::programChange);

    // User-selected presets are left out, since they share one target and differ by their data.
    // For the other actions, learning the tuner on program change 3 removes it from CC 20 in the
    // same scope.
    if (binding.isSpecial() && target != MidiBinding::presetUserSelected)
    {
        // An action is bound to one message per scope.
        const auto sameTarget = [target](const MidiBinding& b) { return b.target == target; };
        const bool removedCC = removeWhere(scopeCC, sameTarget);
        const bool removedPC = removeWhere(scopePC, sameTarget);
        globalChanged = globalChanged || (binding.isGlobal && (removedCC || removedPC));
    }
    else if (replacedBinding.number >= 0 && isMessageKind(replacedBinding.kind))
    {
        // Equality compares targets only, so the old binding goes whatever its range was. Moving a
        // parameter from CC 7 to CC 11 takes it off CC 7 and leaves its bindings on other numbers
        // alone.
        if (auto* set = findMutableSet(working.getMap(binding.isGlobal, replacedBinding.kind), replacedBinding.number))
            set->removeAllMatches(binding);
    }
    else if (target == MidiBinding::presetUserSelected)
    {
        // The same preset is bound once; other presets keep their own bindings.
        const auto samePreset = [&binding](const MidiBinding& b)
        { return b.target == MidiBinding::presetUserSelected && b.data == binding.data; };
        removeWhere(scopeCC, samePreset);
        removeWhere(scopePC, samePreset);
    }

    auto& scopeOfKind = working.getMap(binding.isGlobal, event.kind);

    // An existing set is extended, not replaced, so the other targets on this number stay bound.
    if (auto* set = findMutableSet(scopeOfKind, event.number))
        set->add(binding);
    else
    {
        BindingSet fresh;
        fresh.add(binding);
        scopeOfKind.put(number, fresh);
    }

    globalChanged = globalChanged || binding.isGlobal;

    // In the global scope the first two maps are the same as the last two; the second pass then
    // finds nothing to remove.
    for (auto* map : { &scopeCC, &scopePC, &working.globalCC, &working.globalPC })
        removeEmptySets(*map);

    // Published before the file is written, so a slow or failing save does not hold back the new
    // binding.
    publish();

    if (globalChanged)
        saveGlobalBindingsAfterEdit();

    notifyBindingChanged(binding, MidiBindingChangeListener::added);

    if (stopAfter)
        stopLearning();

    return binding;
}

//==============================================================================
bool MidiLearnHandler::hasCCBinding(int number) const noexcept
{
    // Asks the working table, which belongs to the editing thread; the audio thread reads through
    // a ReadScope instead.
    return working.getEffectiveBindings(MidiBinding::controlChange, number) != nullptr;
}

bool MidiLearnHandler::hasPCBinding(int number) const noexcept
{
    return working.getEffectiveBindings(MidiBinding::programChange, number) != nullptr;
}

const MidiBindingTable::BindingSet& MidiLearnHandler::getCCBindings(int number) const noexcept
{
    // The returned reference points into the working table when a set is found, so it must not be
    // kept across an edit.
    auto* set = working.getEffectiveBindings(MidiBinding::controlChange, number);
    return set != nullptr ? *set : emptySet();
}

const MidiBindingTable::BindingSet& MidiLearnHandler::getPCBindings(int number) const noexcept
{
    auto* set = working.getEffectiveBindings(MidiBinding::programChange, number);
    return set != nullptr ? *set : emptySet();
}

const MidiBinding* MidiLearnHandler::findBinding(int scope, int kind, int target, int number) const noexcept
{
    // Checked here because getMap() would treat an unknown kind as a control change.
    if ((scope != 0 && scope != 1) || !isMessageKind(kind))
        return nullptr;

    // Looks in the given scope only, with no fallback, so a global binding is found even while a
    // program binding on the same number hides it.
    if (auto* set = MidiBindingTable::findSet(working.getMap(scope == 1, kind), number))
        for (const auto& binding : *set)
            if (binding.target == target)
                return &binding;

    return nullptr;
}

//==============================================================================
int MidiLearnHandler::resolveTarget(const String& name) const
{
    // Parameters come first, so one named "Tap Tempo" would hide the action of that name. A name
    // that neither side knows gives -1.
    if (const auto index = program.indexOfParameter(name); index >= 0)
        return index;

    return getSpecialBindingTarget(name);
}

String MidiLearnHandler::targetName(int target) const
{
    // Tested first, so an action's target is not used as a parameter index.
    if (MidiBinding::isSpecialTarget(target))
        return getSpecialBindingName(target);

    return program.isValidParameterIndex(target) ? program.getParameterName(target) : String();
}

// Replaces both maps of a scope or neither. A kind that is missing beside the other counts as
// empty: JSON with a usable "CC" list and no "PC" removes the scope's program change bindings.
Result MidiLearnHandler::readBindingsFromJSON(const Variant& json, bool programScope, int* numSkipped)
{
    if (numSkipped != nullptr)
        *numSkipped = 0;

    if (!json.isObject())
        return Result::failure("JSON root is not an Object.");

    const auto& members = json.getObjectReference();
    const auto& cc = members.getValue("CC");
    const auto& pc = members.getValue("PC");

    if (cc.isNull() && pc.isNull())
        return Result::failure("JSON does not contain any CC or PC binding");

    if (!cc.isNull() && !cc.isArray())
        return Result::failure("CC array not valid.");

    if (!pc.isNull() && !pc.isArray())
        return Result::failure("PC array not valid.");

    // Filled aside, so that a failure further down leaves the working table as it was.
    Map freshCC { 16, 0.75f };
    Map freshPC { 16, 0.75f };

    int numEntries = 0;
    int numRead = 0;

    const auto readArray = [this, programScope, &numEntries, &numRead](const Variant& array, int kind, Map& into)
    {
        if (!array.isArray())
            return;

        for (const auto& element : array.getArrayReference())
        {
            ++numEntries;

            if (!element.isObject() || element.getObjectReference().isEmpty())
                continue;

            const auto& entry = element.getObjectReference();
            // The first member holds the number as its name and the target as its value, as in
            // "64": "Preset - Next". Member order therefore matters, and writeBindingsToJSON()
            // sets this member before the others.
            const auto& first = entry.getReference(0);
            const auto number = first.name.isNullOrEmpty() ? -1 : readEntryNumber(first.name);

            if (number < 0 || !first.value.isString())
                continue;

            const auto target = resolveTarget(first.value.getStringReference());
            const auto& minValue = entry.getValue("Min");
            const auto& maxValue = entry.getValue("Max");

            // A known target and both range ends are required; Data and Tap may be absent.
            if (target < 0 || !minValue.isNumber() || !maxValue.isNumber())
                continue;

            MidiBinding binding;
            binding.isGlobal = !programScope;
            binding.target = target;
            binding.kind = kind;
            binding.number = number;
            binding.min = readNumber(minValue);
            binding.max = readNumber(maxValue);
            binding.data = entry.getValue("Data");
            binding.tap = entry.getValue("Tap").isBool() && entry.getValue("Tap").getBool();

            // Tap ranges are intervals in milliseconds, so limiting them would turn 500 into 1.
            if (!binding.tap)
            {
                binding.min = juce::jlimit(0.0f, 1.0f, binding.min);
                binding.max = juce::jlimit(0.0f, 1.0f, binding.max);
            }

            ++numRead;
            const auto key = static_cast<unsigned char>(number);

            if (auto* set = findMutableSet(into, number))
                set->add(binding);
            else
            {
                BindingSet fresh;
                fresh.add(binding);
                into.put(key, fresh);
            }
        }
    };

    readArray(cc, MidiBinding::controlChange, freshCC);
    readArray(pc, MidiBinding::programChange, freshPC);

    // Reported before the check below, so the caller gets the count even when it fails. Three
    // entries with one usable give 2.
    if (numSkipped != nullptr)
        *numSkipped = numEntries - numRead;

    // Entries that were all unusable are a damaged or foreign file, not a request to remove every binding.
    if (numEntries > 0 && numRead == 0)
        return Result::failure(noUsableBindingMessage);

    working.getMap(!programScope, MidiBinding::controlChange) = freshCC;
    working.getMap(!programScope, MidiBinding::programChange) = freshPC;
    // Neither saves the global file nor tells listeners; that is left to the caller.
    publish();
    return Result::success();
}

void MidiLearnHandler::clearProgramBindings()
{
    // The global maps stay, so their bindings take effect again on numbers the program had
    // covered.
    working.programCC.clear();
    working.programPC.clear();
    publish();
}

void MidiLearnHandler::writeBindingsToJSON(Variant& object, bool programScope) const
{
    // An object passed in keeps its other members; anything else is replaced.
    if (!object.isObject())
        object = Variant(Variant::Type::object);

    const auto writeMap = [this, &object](const Map& map, const char* member)
    {
        // A member already present in the object is not cleared here, so callers that want only
        // the current bindings pass a fresh object.
        if (map.size() == 0)
            return;

        Array<Variant> entries;

        map.forEachEntry(
            [this, &entries](const Map::Entry& entry)
            {
                for (const auto& binding : entry.value)
                {
                    const auto name = targetName(binding.target);

                    // A target the program no longer has could not be read back.
                    if (name.isNullOrEmpty())
                        continue;

                    Variant item(Variant::Type::object);
                    auto& members = item.getObjectReference();
                    // Must be set first, because reading takes the number and target from the
                    // first member.
                    members.setValue(String::fromUInt(entry.key, "%u"), Variant(name));
                    members.setValue("Min", Variant(static_cast<double>(binding.min)));
                    members.setValue("Max", Variant(static_cast<double>(binding.max)));
                    members.setValue("Data", binding.data);
                    members.setValue("Tap", Variant(binding.tap));
                    entries.add(item);
                }
            });

        object.getObjectReference().setValue(member, Variant(entries));
    };

    writeMap(working.getMap(!programScope, MidiBinding::controlChange), "CC");
    writeMap(working.getMap(!programScope, MidiBinding::programChange), "PC");
}

bool MidiLearnHandler::storeProgramBindings(Program& target) const
{
    // Bindings are stored only in a program that already has the key; false means that nothing was
    // written.
    if (!target.hasMetadata(metadataKey))
        return false;

    Variant bindings(Variant::Type::object);
    writeBindingsToJSON(bindings, true);
    target.setMetadata(metadataKey, bindings);
    return true;
}

//==============================================================================
Result MidiLearnHandler::importBindingsFile(const File& file, int* numSkipped)
{
    if (numSkipped != nullptr)
        *numSkipped = 0;

    if (!file.existsAsFile())
        return Result::failure(String("File does not exist: ") + file.getFullPathName());

    const Result invalid = Result::failure("The selected file doesn't contain valid MIDI bindings data");
    FileInputStream in(file);
    if (!in.getStatus().ok)
        return invalid;
    // Checked before reading, so an oversized file is not loaded into memory.
    if (const auto size = in.getTotalLength(); size > maxBindingsFileBytes)
        return Result::failure(String("The selected file is too large for MIDI bindings: ") +
                               describeTooLarge(size, maxBindingsFileBytes));
    const auto text = in.readEntireStreamAsString();

    // The status is asked again because a read error can occur after the file has opened properly.
    if (!in.getStatus().ok)
        return invalid;

    Variant json;

    // Empty lists would pass readBindingsFromJSON() and clear the global scope, so a file without
    // entries is refused here.
    if (!JSON::parse(text, json).ok || !containsEntries(json))
        return invalid;

    int skipped = 0;

    if (!readBindingsFromJSON(json, false, &skipped).ok)
        return invalid;

    // Passed on only after success; a failed import leaves the caller's count at 0.
    if (numSkipped != nullptr)
        *numSkipped = skipped;

    if (skipped > 0)
        std::cout << "MIDI bindings imported from " << file.getFullPathName() << ": " << skipped
                  << (skipped == 1 ? " entry" : " entries") << " skipped" << std::endl;

    return Result::success();
}

Result MidiLearnHandler::writeScopeToFile(const File& file, bool programScope) const
{
    Variant json(Variant::Type::object);
    writeBindingsToJSON(json, programScope);

    // The outcome of creating the folder is ignored, as success is judged by closing the stream.
    if (const auto folder = file.getParentDirectory(); !folder.existsAsDirectory())
        (void)folder.createDirectory();

    AtomicFileOutputStream out(file, 16384);
    out.writeString(JSON::toString(json));
    return out.close();
}

Result MidiLearnHandler::saveGlobalBindings() const
{
    if (!writeScopeToFile(globalBindingsFile, false).ok)
        return Result::failure(String("Error writing file: ") + globalBindingsFile.getFullPathName());

    return Result::success();
}

Result MidiLearnHandler::exportGlobalBindings(const File& file) const
{
    if (!writeScopeToFile(file, false).ok)
        return Result::failure(String("Error writing file: ") + file.getFullPathName() +
                               "\nCheck your user permission for the selected folder and the available drive space.");

    return Result::success();
}

void MidiLearnHandler::saveGlobalBindingsAfterEdit()
{
    // The edit is already published and stays in force if saving fails, so the result is kept in
    // lastGlobalSave and not returned.
    lastGlobalSave = saveGlobalBindings();

    if (!lastGlobalSave.ok)
        std::cout << lastGlobalSave.message << std::endl;
}

//==============================================================================
MidiBinding MidiLearnHandler::removeBinding(bool global, int target, const MidiLearnEvent& message)
{
    // Returned unchanged, with target -1 and noKind, when nothing matches.
    MidiBinding removed;

    if (!isMessageKind(message.kind))
        return removed;

    auto& map = working.getMap(global, message.kind);
    auto* set = findMutableSet(map, message.number);

    if (set == nullptr)
        return removed;

    for (int i = 0; i < set->size(); ++i)
    {
        if (set->getReference(i).target == target)
        {
            removed = set->removeAndReturn(i);
            // May delete the set that the loop is walking, so it must not be touched again and the
            // method returns from here.
            removeEmptySets(map);
            publish();

            if (global)
                saveGlobalBindingsAfterEdit();

            notifyBindingChanged(removed, MidiBindingChangeListener::removed);
            return removed;
        }
    }

    return removed;
}

MidiBinding MidiLearnHandler::removeGlobalBinding(int target, const MidiLearnEvent& message)
{
    return removeBinding(true, target, message);
}

MidiBinding MidiLearnHandler::removeProgramBinding(int target, const MidiLearnEvent& message)
{
    return removeBinding(false, target, message);
}

// Changes one binding, the first with this target in map order, and looks at program changes only
// when no control change has it. The value is stored as given, without a limit.
void MidiLearnHandler::setRangeEnd(bool global, int target, float value, bool maximum)
{
    for (const auto kind : { MidiBinding::controlChange, MidiBinding::programChange })
    {
        auto& map = working.getMap(global, kind);
        MidiBinding* found = nullptr;

        forEachSet(map,
                   [&found, target](BindingSet& set)
                   {
                       for (auto& binding : set)
                           if (found == nullptr && binding.target == target)
                               found = &binding;
                   });

        if (found == nullptr)
            continue;

        (maximum ? found->max : found->min) = value;
        // Copied before listeners run, because one of them may edit the bindings and leave the
        // pointer dangling.
        const auto changed = *found;
        publish();

        if (global)
            saveGlobalBindingsAfterEdit();

        notifyBindingChanged(changed, maximum ? MidiBindingChangeListener::maximumChanged
                                              : MidiBindingChangeListener::minimumChanged);
        return;
    }
}

//==============================================================================
int MidiLearnHandler::getSpecialBindingTarget(const String& name)
{
    // The comparison is exact, so a different case or spacing gives -1.
    for (const auto& special : specialNames)
        if (name == String(special.name))
            return special.target;

    return -1;
}

String MidiLearnHandler::getSpecialBindingName(int target)
{
    for (const auto& special : specialNames)
        if (special.target == target)
            return special.name;

    // An empty name makes writeBindingsToJSON() leave the binding out.
    return {};
}

void MidiLearnHandler::notifyBindingChanged(const MidiBinding& binding, MidiBindingChangeListener::Change change)
{
    // A binding without a usable kind has no callback that would fit it.
    if (!isMessageKind(binding.kind))
        return;

    // A listener may remove itself while it is told.
    for (int i = 0; i < listeners.size(); ++i)
    {
        auto* listener = listeners.getReference(i);

        if (binding.kind == MidiBinding::controlChange)
            listener->controlChangeBindingChanged(this, binding, change);
        else
            listener->programChangeBindingChanged(this, binding, change);
    }
}

} // namespace Ferrox
