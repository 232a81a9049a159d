#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxResult.h"
#include "framework/MidiBindingChangeBroadcaster.h"
#include "framework/MidiBindingTable.h"
#include "framework/Program.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Ferrox
{

/** Holds the MIDI bindings of both scopes, learns new ones, edits and removes them, reads and writes their JSON
    form and the global bindings file, and tells its listeners about every change.

    Global bindings live in the global bindings file and serve every program; program bindings live in the current
    program's metadata under `metadataKey` and are replaced whenever a program is applied. For a number, the
    program scope wins when it has bindings there.

    Threads: every edit, learn and file operation runs on the message thread, on a working table. After each
    edit an immutable copy of it is published with one atomic exchange; the audio thread reads the published copy
    through a ReadScope, without locking or allocating, so it never sees a half-edited map. Tables that are
    replaced are freed on the message thread once the reader has left them (at the next edit or
    collectRetiredTables()). One thread reads at a time (the audio callback).

    JSON form of a scope (one object per binding; "CC" or "PC" is absent when that kind has none):
    @code
    { "CC" : [ { "7" : "Gain", "Min" : 0.000000, "Max" : 1.000000, "Data" : null, "Tap" : false } ],
      "PC" : [ { "3" : "Preset - Next", "Min" : 0, "Max" : 1, "Data" : null, "Tap" : false } ] }
    @endcode
*/
class MidiLearnHandler : public MidiBindingChangeBroadcaster
{
public:
    /** The audio thread's view of the published bindings, valid while the scope lives; no lock, no allocation.
        @realtime */
    class ReadScope
    {
    public:
        explicit ReadScope(const MidiLearnHandler& owner) noexcept;
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

        [[nodiscard]] const MidiBindingTable& operator*() const noexcept { return table; }
        [[nodiscard]] const MidiBindingTable* operator->() const noexcept { return &table; }

    private:
        const MidiLearnHandler& handler;
        const MidiBindingTable& table;
    };

    /** Copies the program (its parameter names resolve binding targets), keeps the file and key, then imports
        the global bindings file; a missing or unreadable file leaves the global scope empty. */
    MidiLearnHandler(const Program& program, const File& globalBindingsFile,
                     const String& metadataKey = String("MIDI Bindings"));
    ~MidiLearnHandler() override;

    MidiLearnHandler(const MidiLearnHandler&) = delete;
    MidiLearnHandler& operator=(const MidiLearnHandler&) = delete;

    //==============================================================================
    /** True while a learn is armed. @anyThread */
    [[nodiscard]] bool isLearning() const noexcept { return learning.load(std::memory_order_acquire); }

    /** Arms a learn: the next learn event completes `bindingTemplate` (scope, target, range, data, tap; a "Tap
        Tempo" target is always a tap). `replaced` names the message of a binding being re-learned, or null. */
    void startLearning(const MidiBinding& bindingTemplate, const MidiLearnEvent* replaced);

    /** Disarms a learn. @anyThread */
    void stopLearning() noexcept { learning.store(false, std::memory_order_release); }

    /** Completes an armed learn with a message: clears what the new binding supersedes, adds it, saves the global
        file when the global scope changed, tells the listeners (`added`) and, with stopAfter, disarms. Nothing
        happens without an armed learn or for a message that is neither a CC nor a PC on 0..127.
        @messageThread (it may write the global bindings file) */
    std::optional<MidiBinding> processLearnEvent(const MidiLearnEvent& event, bool stopAfter);

    //==============================================================================
    /** Effective bindings of the working table (program scope first, then global). @messageThread */
    [[nodiscard]] bool hasCCBinding(int number) const noexcept;
    [[nodiscard]] bool hasPCBinding(int number) const noexcept;
    /** Only after the `has` twin answered true. */
    [[nodiscard]] const MidiBindingTable::BindingSet& getCCBindings(int number) const noexcept;
    [[nodiscard]] const MidiBindingTable::BindingSet& getPCBindings(int number) const noexcept;

    /** The binding of target on number in the map of scope (0 program, 1 global) and kind (0 CC, 1 PC); null for
        any other scope or kind or when there is none. Edit it through the range setters. */
    [[nodiscard]] const MidiBinding* findBinding(int scope, int kind, int target, int number) const noexcept;

    //==============================================================================
    /** Replaces one scope's maps from its JSON form; on failure nothing changes. Listeners are not told.

        Unusable entries are skipped and counted in `numSkipped` (when given). Lists that hold entries of which
        none is usable fail with "JSON does not contain any usable CC or PC binding"; empty lists succeed and
        empty the scope. */
    Result readBindingsFromJSON(const Variant& json, bool programScope, int* numSkipped = nullptr);
    Result loadProgramBindings(const Variant& json) { return readBindingsFromJSON(json, true); }
    void clearProgramBindings();

    /** Writes one scope as the members "CC" and "PC" of `object` (made an object when it is not one). */
    void writeBindingsToJSON(Variant& object, bool programScope) const;

    /** Stores the program scope as the program's `metadataKey` metadata, only when the program declares it. */
    bool storeProgramBindings(Program& program) const;

    //==============================================================================
    /** The largest bindings file that is imported (4 MiB, far above every binding of every control). */
    static constexpr std::int64_t maxBindingsFileBytes = std::int64_t(4) << 20;

    /** Reads a bindings file into the global scope (the global file is not rewritten). A file that yields no
        binding (empty or only unusable entries), or one larger than maxBindingsFileBytes (which is not read),
        fails and changes nothing (the larger one with "The selected file is too large for MIDI bindings: " and its
        size and the limit); on success `numSkipped` (when given) is the number of entries skipped, which
        is also reported on standard output. */
    Result importBindingsFile(const File& file, int* numSkipped = nullptr);

    /** Writes the global scope to the global bindings file, replacing it in one step. */
    Result saveGlobalBindings() const;

    /** Writes the global scope to another file. */
    Result exportGlobalBindings(const File& file) const;

    /** The Result of the last save made by a learn, a removal or a range setter. */
    [[nodiscard]] const Result& getLastGlobalSaveResult() const noexcept { return lastGlobalSave; }

    //==============================================================================
    /** Removes the first binding of target on the message's number in that scope and kind and returns it (the
        default record when there is none, and then nobody is told). */
    MidiBinding removeGlobalBinding(int target, const MidiLearnEvent& message);
    MidiBinding removeProgramBinding(int target, const MidiLearnEvent& message);

    /** Sets min or max of the first binding of target (CC map first, then PC) and tells the listeners. */
    void setGlobalBindingMinimum(int target, float value) { setRangeEnd(true, target, value, false); }
    void setGlobalBindingMaximum(int target, float value) { setRangeEnd(true, target, value, true); }
    void setProgramBindingMinimum(int target, float value) { setRangeEnd(false, target, value, false); }
    void setProgramBindingMaximum(int target, float value) { setRangeEnd(false, target, value, true); }

    /** The special action id named exactly `name`, or -1. */
    [[nodiscard]] static int getSpecialBindingTarget(const String& name);

    /** The JSON name of a special action id; a null String for any other id. */
    [[nodiscard]] static String getSpecialBindingName(int target);

    /** Tells every listener, in order, about a CC or PC binding; nothing for other kinds. */
    void notifyBindingChanged(const MidiBinding& binding, MidiBindingChangeListener::Change change);

    //==============================================================================
    /** Frees replaced tables the audio thread has left. @anyThread (not the audio thread) */
    void collectRetiredTables();

    [[nodiscard]] const String& getMetadataKey() const noexcept { return metadataKey; }
    [[nodiscard]] const File& getGlobalBindingsFile() const noexcept { return globalBindingsFile; }
    [[nodiscard]] const Program& getProgram() const noexcept { return program; }

private:
    [[nodiscard]] const MidiBindingTable& acquireTable() const noexcept;
    void releaseTable() const noexcept;
    /** Makes the working table the live one; a restore publishes on the host's thread while the message thread
        collects, so the retired tables are handed over under retiredLock. */
    void publish();
    void collectRetired();

    [[nodiscard]] int resolveTarget(const String& name) const;
    [[nodiscard]] String targetName(int target) const;
    MidiBinding removeBinding(bool global, int target, const MidiLearnEvent& message);
    void setRangeEnd(bool global, int target, float value, bool maximum);
    void saveGlobalBindingsAfterEdit();
    Result writeScopeToFile(const File& file, bool programScope) const;

    Program program;
    File globalBindingsFile;
    String metadataKey;
    std::atomic<bool> learning { false };
    MidiBinding learnTemplate;
    MidiBinding replacedBinding;

    MidiBindingTable working;
    std::atomic<MidiBindingTable*> live;
    mutable std::atomic<const MidiBindingTable*> inUse { nullptr };
    std::mutex retiredLock;
    std::vector<std::unique_ptr<MidiBindingTable>> retired;
    Result lastGlobalSave { Result::success() };
};

} // namespace Ferrox
