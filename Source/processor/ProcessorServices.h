#pragma once

#include "content/OnlineAccount.h"
#include "core/FerroxString.h"
#include "core/Variant.h"
#include "framework/SyncConfigStore.h"
#include "online/usage/UsageReport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

/** The services that sit beside the processor (online account and usage reports, the Tracer workflow, the
    tonestack-model table), reached through small interfaces so that the processor builds, runs and is tested
    without them. The deliverables may install factories for the real ones before the first processor is made;
    without them the stand-ins below serve: offline, nobody signed in, reports dropped, no tracing. */

/** The online-service manager of one processor: the account session and the usage-report handler. */
class ProcessorOnlineManager
{
public:
    virtual ~ProcessorOnlineManager() = default;

    /** The account session shared by the process; never null. @messageThread */
    [[nodiscard]] virtual std::shared_ptr<OnlineAccount> getAccount() = 0;

    /** The next instance number of the report handler (its counter plus one), drawn once per processor. */
    [[nodiscard]] virtual std::uint32_t nextInstanceNumber() = 0;

    /** Takes one usage record of a block (copied; never blocks, locks or allocates). @realtime */
    virtual void enqueueReport(const Ferrox::online::ExtendedPluginProcReport& report) noexcept = 0;

    /** The signed-in user's synchronised configuration (the account's configuration sync, made on first use);
        null when the online services are absent. @messageThread */
    [[nodiscard]] virtual SyncConfigStore* getSyncConfig() { return nullptr; }
};

/** Nobody signed in; usage records are dropped. */
class OfflineOnlineManager : public ProcessorOnlineManager
{
public:
    OfflineOnlineManager();

    [[nodiscard]] std::shared_ptr<OnlineAccount> getAccount() override { return account; }
    [[nodiscard]] std::uint32_t nextInstanceNumber() override;
    void enqueueReport(const Ferrox::online::ExtendedPluginProcReport&) noexcept override {}

private:
    std::shared_ptr<OnlineAccount> account;
};

/** The Tracer workflow of one processor: it drives the preview player through the two callbacks it was made
    with and raises its preview flag when it resets its tracing state. */
class ProcessorTracingManager
{
public:
    using ParameterCallback = std::function<void(int, float)>;
    using MetadataCallback = std::function<void(const Ferrox::String&, const Ferrox::Variant&)>;

    ProcessorTracingManager(ParameterCallback parameterCallback, MetadataCallback metadataCallback);
    virtual ~ProcessorTracingManager() = default;

    [[nodiscard]] bool isPreviewRequested() const noexcept { return previewFlag.load(); }
    void setPreviewRequested(bool shouldPreview) noexcept { previewFlag.store(shouldPreview); }

    ParameterCallback parameter;
    MetadataCallback metadata;

private:
    std::atomic<bool> previewFlag { false };
};

/** The process-wide table of tonestack models: key ("TonestackModelGenericAmp" and the other keys that begin
    with "TonestackModel") to an identifier and a display name. Always holds "TonestackModelGenericAmp". */
class TonestackModelTable
{
public:
    struct Entry
    {
        int id = 0;
        juce::String displayName;
        int first = 0;
        int second = 0;
    };

    /** The table of the process, made on first use. @anyThread */
    [[nodiscard]] static const TonestackModelTable& getInstance();

    [[nodiscard]] bool contains(const juce::String& key) const { return entries.count(key) != 0; }
    [[nodiscard]] const Entry* find(const juce::String& key) const;

    /** Adds or replaces an entry (while the table is built). */
    void add(const juce::String& key, const Entry& entry) { entries[key] = entry; }

private:
    std::map<juce::String, Entry> entries;
};

/** Factories that the deliverables may replace; each default makes the stand-in above. @messageThread */
namespace ProcessorServices
{
using OnlineManagerFactory = std::function<std::unique_ptr<ProcessorOnlineManager>()>;
using TracingManagerFactory = std::function<std::unique_ptr<ProcessorTracingManager>(
    ProcessorTracingManager::ParameterCallback, ProcessorTracingManager::MetadataCallback)>;

void setOnlineManagerFactory(OnlineManagerFactory factory);
void setTracingManagerFactory(TracingManagerFactory factory);

[[nodiscard]] std::unique_ptr<ProcessorOnlineManager> makeOnlineManager();
[[nodiscard]] std::unique_ptr<ProcessorTracingManager> makeTracingManager(ProcessorTracingManager::ParameterCallback,
                                                                          ProcessorTracingManager::MetadataCallback);
} // namespace ProcessorServices
