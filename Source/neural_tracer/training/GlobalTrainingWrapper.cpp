/*
 * Holds one training session at a time and publishes its status text, progress and model. A start
 * installs a fresh session, loads and configures it, registers the callbacks and only then lets it
 * run; from there the session reports through onModel and onStatus. When onStatus sees the end of
 * a run, it posts the release of that session to the message thread. The lock guards the session
 * pointer, its id, the status text and the model, and sessions are destroyed outside it.
 */
#include "neural_tracer/training/GlobalTrainingWrapper.h"

#include "platform/FreeHeapRelease.h"

#include <juce_events/juce_events.h>

namespace Ferrox
{

GlobalTrainingWrapper::GlobalTrainingWrapper(RequestHook requestHook, SessionHook newSessionHook)
    : hook(std::move(requestHook))
    , sessionHook(std::move(newSessionHook))
    , state(std::make_unique<State>())
    , releaseToken(std::make_shared<ReleaseToken>())
{
    // The token is shared with queued releases and can outlive this object; its owner pointer
    // tells them whether the wrapper still exists.
    releaseToken->owner = this;
}

GlobalTrainingWrapper::~GlobalTrainingWrapper()
{
    std::unique_ptr<TrainingSession> session;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Only the pointer is taken under the lock. Destroying the session here would wait for a
        // worker that may itself be waiting for this lock in onModel or onStatus.
        session = std::move(state->session);
    }
    session.reset(); // joins the worker: no handler runs afterwards
    // With the worker joined, no further release can be posted. Taking the token's lock waits for
    // one already running on the message thread; later ones find a null owner.
    const std::lock_guard<std::mutex> guard(releaseToken->lock);
    releaseToken->owner = nullptr;
}

juce::String GlobalTrainingWrapper::fileNameOf(const juce::String& path)
{
    // A missing separator counts as -1, so the later of the two wins: "a\b/c.wav" gives "c.wav", a
    // bare name is returned whole, and a path ending in a separator gives an empty text.
    const int slash = std::max(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    return slash < 0 ? path : path.substring(slash + 1);
}

nlohmann::json GlobalTrainingWrapper::buildRequest(const juce::String& referencePath, int sampleRate,
                                                   const juce::String& configName, TrainingBackend backend,
                                                   const juce::String& stoppingScenario)
{
    nlohmann::json request = { { "predefined_config", configName.toStdString() },
                               { "samplerate", sampleRate },
                               { "predefined_stopping_criteria", stoppingScenario.toStdString() },
                               { "ref_file_name", fileNameOf(referencePath).toStdString() } };
    // Only the low-precision backend adds this key. The choice between CPU and GPU is not in the
    // request; it goes to configure as a separate argument.
    if (backend == TrainingBackend::GPULowPrecision)
        request["precision"] = { { "low", true }, { "gradient_scale", 2560000.0 } };
    return request;
}

TrainingSession* GlobalTrainingWrapper::replaceSession(std::uint64_t& id)
{
    auto fresh = TrainingSession::create();
    TrainingSession* const session = fresh.get();
    // Runs before the session is stored, while no other method can reach it through the state.
    if (sessionHook)
        sessionHook(*session);
    {
        const std::lock_guard<std::mutex> guard(lock);
        // After the swap, fresh holds the previous session. The new id makes a release still
        // queued for that one do nothing.
        std::swap(fresh, state->session);
        id = ++state->sessionId;
    }
    fresh.reset(); // the previous session, destroyed outside the lock
    return session;
}

juce::Result GlobalTrainingWrapper::initiateNewTraining(const juce::String& referencePath,
                                                        const juce::String& processedPath, int sampleRate,
                                                        const juce::String& configName, TrainingBackend backend,
                                                        const juce::String& stoppingScenario)
{
    // onStatus clears running before the ended session is released, so a new run may start in
    // between; replaceSession then destroys the old session itself.
    if (state->running.load())
        return juce::Result::fail("Tracing already in progress");

    std::uint64_t id = 0;
    TrainingSession* const session = replaceSession(id);
    const auto report = session->loadData(referencePath, processedPath, sampleRate);
    if (!report.ok)
        return juce::Result::fail(report.message);

    auto request = buildRequest(referencePath, sampleRate, configName, backend, stoppingScenario);
    if (hook)
        hook(request);
    const auto configured = session->configure(std::move(request), backend != TrainingBackend::CPU);
    if (configured.failed())
        return configured;
    // Records that a GPU was asked for but the configured core has no GPU backend.
    state->cpuInsteadOfGpu = backend != TrainingBackend::CPU && session->getCore()->gpuBackend == nullptr;

    // Registered before start so that no early report is missed. The raw session pointer stays
    // valid in the callbacks because destroying the session joins its worker first.
    session->setModelCallback([this, session](const nlohmann::json& json) { onModel(session, json); });
    session->setStatusCallback([this, session, id](const juce::String& text) { onStatus(session, id, text); });

    // Set before start: a run that ends at once clears running in onStatus, and setting it
    // afterwards would leave it true with nothing running.
    state->running = true;
    state->finished = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        state->statusText = "Local Tracing in progress...";
    }
    state->progress = 0.0;
    session->start();
    return juce::Result::ok();
}

TrainingDataReport GlobalTrainingWrapper::checkTrainingFiles(const juce::String& referencePath,
                                                             const juce::String& processedPath, int sampleRate)
{
    std::uint64_t id = 0;
    TrainingSession* const session = replaceSession(id);
    // No run is started, so the id goes unused; the session keeps its place in the state until it
    // is replaced or released.
    return session->loadData(referencePath, processedPath, sampleRate);
}

void GlobalTrainingWrapper::cancelTraining()
{
    // Under the lock, so that the end of the run cannot slip between the check and the mark.
    const std::lock_guard<std::mutex> guard(lock);
    if (!state->running.load() || state->session == nullptr)
        return;
    state->session->cancel();
    // The mark lasts until onStatus sees the run end, or until releaseTrainer resets it.
    state->cancelled = true;
}

void GlobalTrainingWrapper::releaseTrainer()
{
    std::unique_ptr<TrainingSession> session;
    {
        const std::lock_guard<std::mutex> guard(lock);
        session = std::move(state->session);
        state->statusText = {};
    }
    if (session != nullptr)
    {
        session.reset();
        Ferrox::platform::releaseFreeHeapMemory();
    }
    // Reset after the join, so that a last callback from the worker cannot overwrite these values.
    state->progress = 0.0;
    state->running = false;
    state->finished = false;
    state->cancelled = false;
}

juce::String GlobalTrainingWrapper::getStatusText() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return state->statusText;
}

nlohmann::json GlobalTrainingWrapper::getModelJson() const
{
    const std::lock_guard<std::mutex> guard(lock);
    // Returns a copy made under the lock. Releasing the session does not clear the model, so the
    // last one stays readable after the run.
    return state->modelJson;
}

void GlobalTrainingWrapper::onModel(TrainingSession* session, const nlohmann::json& json)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        state->modelJson = json;
    }
    state->progress = session->getProgress();
}

void GlobalTrainingWrapper::onStatus(TrainingSession* session, std::uint64_t id, const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        state->statusText = text;
        // Idle covers every end: criteria met, a numerical error, a cancel, a failed or impossible epoch.
        if (!(session->isFinished() || session->hasStopped() || session->isIdle()))
            return;
        // An end reported only through hasStopped or isIdle leaves finished false.
        state->finished = session->isFinished();
        state->cancelled = false;
        state->running = false;
    }

    // Posted instead of done here, because this runs in the session's own callback and destroying
    // the session would make its worker wait for itself. The token is captured rather than this,
    // which may be gone when the message arrives.
    juce::MessageManager::callAsync(
        [token = releaseToken, id]
        {
            // Held throughout the release, so the wrapper's destructor cannot complete while its
            // method is running.
            const std::lock_guard<std::mutex> guard(token->lock);
            if (token->owner != nullptr)
                token->owner->releaseSession(id);
        });
}

void GlobalTrainingWrapper::releaseSession(std::uint64_t id)
{
    std::unique_ptr<TrainingSession> released;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // If a run with id 4 ends and session 5 is installed before the message arrives, the ids
        // differ and session 5 is kept. A second release for the same id finds an empty pointer
        // and skips the rest.
        if (state->sessionId == id)
            released = std::move(state->session);
    }
    if (released != nullptr)
    {
        released.reset();
        // The run's threads freed its buffers into allocator arenas that keep them resident until trimmed.
        Ferrox::platform::releaseFreeHeapMemory();
    }
}

} // namespace Ferrox
