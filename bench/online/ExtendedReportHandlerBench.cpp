/*
 * Compares two ways of handing a usage report to a consumer thread: the report handler's own queue
 * and a deque behind a mutex. Each rig starts a consumer in its constructor, which drains until
 * the running flag is cleared, and joins it in its destructor. The benchmark's thread 0 creates
 * the shared rig before the timed loop and destroys it afterwards. The other threads touch the rig
 * only inside the loop, whose start and end are synchronised across threads by the benchmark
 * library.
 */
#include "online/storage/DbStorage.h"
#include "online/usage/ExtendedReportHandler.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
using Ferrox::online::ExtendedPluginProcReport;
using Ferrox::online::ExtendedReportHandler;

// Answers every account call with a fixed string or does nothing, so no network time enters the
// measurement.
class BenchAccount final : public Ferrox::online::UsageReportAccount
{
public:
    std::string getLoggedUserEmail() override { return "player@example.com"; }
    void refreshSession() override {}
    std::string postUsageReports(const std::string&) override { return "offline"; }
    std::string getApiId() override { return "bench"; }
    juce::ActionBroadcaster& getActionBroadcaster() override { return broadcaster; }

private:
    juce::ActionBroadcaster broadcaster;
};

// Callers build the report once per thread before the loop, so the cost of filling in its three
// entities is not timed.
ExtendedPluginProcReport benchReport(int instance)
{
    ExtendedPluginProcReport report;
    report.mSampleRate = 48000;
    report.mNumSamples = 128;
    report.mPluginInstanceId = instance;
    for (const char* id : { "amp-pack-0001", "cabinet-0002", "stomp-0003" })
    {
        Ferrox::online::UsageEntity entity;
        entity.mId = id;
        report.addEntity(entity);
    }
    return report;
}

/** The handler with a consumer that keeps its queue drained, shared by the benchmark's threads. */
struct HandlerRig
{
    HandlerRig()
        : folder(juce::File::createTempFile("bench_db"))
    {
        folder.createDirectory();
        // The order matters: the storage file lives in the folder just created, the handler takes
        // the storage, and the consumer starts last because it uses the handler at once.
        storage = std::make_shared<Ferrox::online::DbStorage>(
            folder.getChildFile(".dbmv").getFullPathName().toStdString(), "bench key");
        handler = std::make_unique<ExtendedReportHandler>(std::make_shared<BenchAccount>(), storage,
                                                          ExtendedReportHandler::Options { nullptr, false });
        consumer = std::thread(
            [this]
            {
                while (running.load())
                    if (!handler->tryProcessSingleEntry(std::chrono::steady_clock::now()))
                        std::this_thread::yield();
            });
    }
    ~HandlerRig()
    {
        // The consumer has to be joined before the handler goes, since it calls into it until it
        // sees the flag. The folder is deleted last, after the rig has given up its handler and
        // storage.
        running = false;
        consumer.join();
        handler.reset();
        storage.reset();
        folder.deleteRecursively();
    }

    juce::File folder;
    std::shared_ptr<Ferrox::online::DbStorage> storage;
    std::unique_ptr<ExtendedReportHandler> handler;
    std::atomic<bool> running { true };
    std::thread consumer;
};

/** The alternative: a std::deque behind a mutex, drained the same way. */
struct DequeRig
{
    DequeRig()
    {
        consumer = std::thread(
            [this]
            {
                while (running.load())
                {
                    ExtendedPluginProcReport report;
                    bool got = false;
                    {
                        // The lock covers only the copy and the pop. Yielding happens after it is
                        // released, so an idle consumer does not hold up the pushing threads.
                        const std::lock_guard guard(mutex);
                        if (!reports.empty())
                        {
                            report = reports.front();
                            reports.pop_front();
                            got = true;
                        }
                    }
                    if (!got)
                        std::this_thread::yield();
                    benchmark::DoNotOptimize(report);
                }
            });
    }
    ~DequeRig()
    {
        running = false;
        consumer.join();
    }

    std::mutex mutex;
    std::deque<ExtendedPluginProcReport> reports;
    std::atomic<bool> running { true };
    // Starts out empty and is assigned in the constructor's body, when the mutex, deque and flag
    // it uses already exist.
    std::thread consumer;
};

// These are globals because the library calls the benchmark function once per thread, and all
// those calls must reach the same rig.
std::unique_ptr<HandlerRig> handlerRig;
std::unique_ptr<DequeRig> dequeRig;

void BM_PushReport_LockFreeQueue(benchmark::State& state)
{
    if (state.thread_index() == 0)
        handlerRig = std::make_unique<HandlerRig>();
    // Gives each pushing thread its own instance id: 1 to 4 with four threads.
    const auto report = benchReport(state.thread_index() + 1);
    for (auto _ : state)
        handlerRig->handler->pushReport(report);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        handlerRig.reset();
}

void BM_PushReport_MutexDeque(benchmark::State& state)
{
    if (state.thread_index() == 0)
        dequeRig = std::make_unique<DequeRig>();
    const auto report = benchReport(state.thread_index() + 1);
    for (auto _ : state)
    {
        const std::lock_guard guard(dequeRig->mutex);
        // Bounds the deque by the handler's queue capacity. When it is full the report is dropped,
        // yet the iteration still counts as an item.
        if (dequeRig->reports.size() < ExtendedReportHandler::queueCapacity)
            dequeRig->reports.push_back(report);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        dequeRig.reset();
}
} // namespace

// Wall-clock time is used so that time a thread spends blocked or descheduled counts too, which
// CPU time would leave out.
BENCHMARK(BM_PushReport_LockFreeQueue)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_PushReport_MutexDeque)->Threads(1)->Threads(4)->UseRealTime();
