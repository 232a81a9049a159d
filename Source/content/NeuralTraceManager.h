#pragma once

#include "content/OnlineAccount.h"
#include "content/ProgramManager.h"
#include "core/FerroxThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Ferrox::TracerIds
{
struct TonestackModelInfo;
}

/** The user's traces: one "qrvtrc" program file per trace, one folder per trace bank under the traces folder,
    managed as a ProgramManager with the item kind "Trace".

    Registration ("RegisterUserTracesThread", once) moves an older trace folder into place (once: a marker
    beside the traces folder records it), then rebuilds the banks from the folder, upgrading single-trace files
    to full programs, and stamps the signed-in owner into traces that lack one. Until registration is done the
    banks belong to that thread: selections by name are only recorded and applied at its end. Registration costs
    time and memory in proportion to the traces read (names are found by hash), and it stops between two files
    when asked: stopRegisterTraces() waits for it, so the manager can go at any moment.
    Saving stamps a new identity (new items) and the owner (every write) into the trace and its embedded trace.

    Threading: @messageThread, except registerUserTraces() on the registration thread.
*/
class NeuralTraceManager : public ProgramManager
{
public:
    /** Runs registerUserTraces() once, stopping when asked; it is never killed, a stop waits for it. */
    class RegisterTracesThread : public Ferrox::Thread
    {
    public:
        explicit RegisterTracesThread(NeuralTraceManager& manager);
        ~RegisterTracesThread() override;
        void run() override;

    private:
        NeuralTraceManager& manager;
    };

    /** Asked between two items of a long task: true when it should return at once. */
    using ShouldStop = std::function<bool()>;

    /** The file beside the traces folder that records a finished migration of the older folder. */
    static constexpr const char* migrationMarkerName = ".legacy-traces-migrated";

    /** Uses the product's traces folders and an offline account. */
    NeuralTraceManager();
    /** The same, for the application whose parameter worker stores into the current trace program: every change
        of the banks then holds its writer scope, for the manager's life. */
    explicit NeuralTraceManager(Ferrox::juce_ext::AudioApplication& banksWriter);
    /** @param tracesFolder holds one folder per bank
        @param legacyFolder the older folder of user traces, moved into place once
        @param account the signed-in user; never null
        @param banksWriter as above; null: no worker writes these banks */
    NeuralTraceManager(const juce::File& tracesFolder, const juce::File& legacyFolder,
                       std::shared_ptr<OnlineAccount> account,
                       Ferrox::juce_ext::AudioApplication* banksWriter = nullptr);
    ~NeuralTraceManager() override;

    /** The signed-in user that claims and stamps the traces: the owner's online account once it exists. Set it
        before startRegisterTraces(). @messageThread
        @param newAccount never null */
    void setAccount(std::shared_ptr<OnlineAccount> newAccount);
    [[nodiscard]] const std::shared_ptr<OnlineAccount>& getAccount() const noexcept { return account; }

    /** Once, with the processor's program: the full template and the in-memory bank "Default". */
    void initDefaultBank(const Ferrox::Program& processorProgram);

    /** Runs on the registration thread once the loaded banks are published, before the recorded selection is
        applied, inside the writer scope and before getRegistrationState() gives 2: what a writer kept for the
        current trace program while the banks belonged to registration goes into it there, and nothing it keeps
        after misses the banks. Set before registration starts. @messageThread */
    void setOnBanksPublished(std::function<void(Ferrox::juce_ext::ProgramWriteScope&)> callback)
    {
        onBanksPublished = std::move(callback);
    }

    /** Starts registration on its thread (after stopping one that runs). @messageThread */
    void startRegisterTraces();
    /** Asks registration to stop and waits for its thread to end, however long the file in hand takes; a
        registration stopped before the banks were published leaves the state at 0. @messageThread */
    void stopRegisterTraces();
    /** Registers once (state 0 → 1 → 2); when `shouldStop` turns true before the banks are published, nothing is
        published and the state goes back to 0. */
    void registerUserTraces(const ShouldStop& shouldStop = {});
    [[nodiscard]] int getRegistrationState() const noexcept { return registrationState.load(); }

    /** Rebuilds the banks from a folder; `extension` is compared exactly (with its dot). Within a folder a file
        replaces an earlier one of the same name ignoring case; each folder's traces are sorted by name ignoring
        case. The new banks replace the old ones at once under the writer scope, so a reader never finds no bank;
        the replaced ones are kept (a pointer taken into them stays valid) until the next rebuild or the
        manager's end. `shouldStop` is asked between files.
        @returns false, changing nothing, when it was stopped before the banks were published */
    bool loadTraceBanks(const juce::File& folder, const juce::String& extension, const juce::String& bankName,
                        const Ferrox::Program& defaultProgram, const ShouldStop& shouldStop = {});
    /** Rewrites every trace whose owner fields need stamping; `shouldStop` is asked between traces. */
    void claimUserTraces(const ShouldStop& shouldStop = {});
    /** Name comparisons the last loadTraceBanks() made to find a trace's earlier file: a measure of its cost
        that does not depend on the machine's speed. */
    [[nodiscard]] std::int64_t getLastLoadNameProbes() const noexcept { return lastLoadNameProbes.load(); }

    /** A legacy trace object (a "Model" member that is null) becomes a full program object; any other value
        is returned as it is. */
    [[nodiscard]] Ferrox::Variant upgradeLegacyTraceJSON(const Ferrox::Variant& value) const;
    [[nodiscard]] Ferrox::Program makeFullProgramFromTrace(const Ferrox::Program& trace) const;

    /** Every bank name but "Default", in natural order (numbers by value, letter case ignored). */
    [[nodiscard]] juce::StringArray getFolderNames() const;
    /** Ok, or "Cannot upload Trace '<name>' - ..." naming the first rule that refuses. */
    [[nodiscard]] juce::Result checkTraceUploadable(const Ferrox::Program& program, const std::string& userId) const;

    [[nodiscard]] static bool isMergedTraceType(const juce::String& type);
    [[nodiscard]] static juce::String toMergedTraceType(const juce::String& type);
    [[nodiscard]] static juce::String fromMergedTraceType(const juce::String& type);

    /** The tone-stack table row of the program's "TonestackModel"; the "TonestackModelGenericAmp" row for a value
        that is not in the table (or not text). @anyThread */
    [[nodiscard]] static const Ferrox::TracerIds::TonestackModelInfo&
    lookupTonestackModel(const Ferrox::Program& program);
    /** The same for a tone-stack value. */
    [[nodiscard]] static const Ferrox::TracerIds::TonestackModelInfo&
    lookupTonestackModelByKey(const juce::String& key);

    [[nodiscard]] const Ferrox::Program& getFullTemplate() const noexcept { return fullTemplate; }
    [[nodiscard]] const Ferrox::Program& getTraceTemplate() const noexcept { return traceTemplate; }
    [[nodiscard]] const juce::StringArray& getNonMirroredKeys() const noexcept { return nonMirroredKeys; }

    //==============================================================================
    void selectProgramBank(int index, bool force) override;
    void selectProgramBank(const juce::String& name, bool force) override;
    void selectProgram(int index, bool force) override;
    void selectProgram(const juce::String& name, bool force) override;
    void prepareNewProgram(Ferrox::Program& program) override;
    void prepareProgramForStorage(Ferrox::Program& program) override;

private:
    void migrateLegacyFolder();
    void applyBankSelection(const juce::String& name, bool force);
    void applyProgramSelection(const juce::String& name, bool force);
    [[nodiscard]] Ferrox::Program rebuiltEmbeddedTrace(const Ferrox::Program& program, bool& valid) const;

    Ferrox::juce_ext::GuardedProgramBanks traceBanks;
    std::unique_ptr<Ferrox::ProgramBankAggregator> replacedBanks;
    std::function<void(Ferrox::juce_ext::ProgramWriteScope&)> onBanksPublished;
    Ferrox::Program fullTemplate;
    Ferrox::Program traceTemplate;
    juce::StringArray nonMirroredKeys;
    juce::File tracesFolder;
    juce::File legacyFolder;
    juce::String traceExtension { "qrvtrc" };
    std::shared_ptr<OnlineAccount> account;
    juce::String pendingBankName;
    juce::String pendingProgramName;
    juce::CriticalSection pendingLock; // the pending names are set on the message thread, read by registration
    std::atomic<int> registrationState { 0 };
    std::atomic<std::int64_t> lastLoadNameProbes { 0 };
    std::unique_ptr<RegisterTracesThread> registrationThread;
};
