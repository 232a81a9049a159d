#pragma once

#include "content/OnlineAccount.h"
#include "core/FerroxString.h"
#include "core/Variant.h"
#include "framework/SyncConfigStore.h"
#include "online/interfaces/PluginProcessorInterface.h"
#include "online/interfaces/ProcessorUsageReport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace juce
{
class AudioProcessor;
}
namespace Ferrox
{
class MarivoManager;
}
class NeuralTraceManager;

/** The services that sit beside the processor (online account and usage reports, the Tracer workflow), reached
    through small interfaces so that the processor builds, runs and is tested without them. The deliverables may
    install factories for the real ones before the first processor is made (also from static initialisation);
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

    /** The user-interface side of the online services (exchange views, uploads, sign-up); null when the online
        services are absent. @messageThread */
    [[nodiscard]] virtual Ferrox::MarivoManager* getMarivoManager() noexcept { return nullptr; }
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

/** The Tracer workflow of one processor, as the processor sees it: a flag that asks for the trace preview.
    The real workflow (the tracing manager of the tracer library) drives the preview player through the two
    callbacks it was made with; the rest of it belongs to the tracer's own views, which find it from here. */
class ProcessorTracingManager
{
public:
    using ParameterCallback = std::function<void(int, float)>;
    using MetadataCallback = std::function<void(const Ferrox::String&, const Ferrox::Variant&)>;

    virtual ~ProcessorTracingManager() = default;

    /** The tracer's preview switch: the processor plays the preview only while it is set. @messageThread */
    [[nodiscard]] virtual bool isPreviewRequested() const noexcept = 0;
    virtual void setPreviewRequested(bool shouldPreview) noexcept = 0;
};

/** No tracing: keeps the two callbacks (tests drive them) and a preview flag that starts lowered. */
class StandInTracingManager : public ProcessorTracingManager
{
public:
    StandInTracingManager(ParameterCallback parameterCallback, MetadataCallback metadataCallback);

    [[nodiscard]] bool isPreviewRequested() const noexcept override { return previewFlag.load(); }
    void setPreviewRequested(bool shouldPreview) noexcept override { previewFlag.store(shouldPreview); }

    ParameterCallback parameter;
    MetadataCallback metadata;

private:
    std::atomic<bool> previewFlag { false };
};

/** What a processor hands the factory of its tracing manager; every reference outlives the manager. */
struct TracingManagerContext
{
    /** (trace program parameter index 0..14, normalised value) into the preview player. */
    ProcessorTracingManager::ParameterCallback parameter;
    /** (trace metadata key, value) into the preview player: the processor's forwardPreviewMetadata. */
    ProcessorTracingManager::MetadataCallback metadata;
    /** The processor's online-service manager (the signed-in account). */
    ProcessorOnlineManager& onlineManager;
    /** The processor's trace banks, their default trace program and the saving of traces. */
    NeuralTraceManager& traceManager;
};

/** Factories that the deliverables may replace; each default makes the stand-in above. @messageThread */
namespace ProcessorServices
{
/** What an online manager is built over: the processor under construction and its trace manager. The processor
    is not usable yet when the factory runs (keep the references; call nothing on them until construction ends);
    both outlive the manager. */
struct OnlineManagerContext
{
    juce::AudioProcessor& processor;
    Ferrox::PluginProcessorInterface& pluginProcessor;
    NeuralTraceManager& traceManager;
};

using OnlineManagerFactory = std::function<std::unique_ptr<ProcessorOnlineManager>(const OnlineManagerContext&)>;
using TracingManagerFactory = std::function<std::unique_ptr<ProcessorTracingManager>(const TracingManagerContext&)>;

void setOnlineManagerFactory(OnlineManagerFactory factory);
void setTracingManagerFactory(TracingManagerFactory factory);

/** The installed factory's manager; the offline stand-in without a factory or when it gives none. */
[[nodiscard]] std::unique_ptr<ProcessorOnlineManager> makeOnlineManager(const OnlineManagerContext& context);
/** The installed factory's manager; the stand-in when none is installed or it answers null. */
[[nodiscard]] std::unique_ptr<ProcessorTracingManager> makeTracingManager(const TracingManagerContext& context);
} // namespace ProcessorServices
