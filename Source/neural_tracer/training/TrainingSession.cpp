/*
 * Runs a training session on its own worker thread. The owner loads a dataset, configures a core
 * and then sets the atomic epochsToRun: 0 is idle, -1 runs until the stopping criteria are met,
 * and a positive count runs that many epochs. The worker polls this value between epochs. Each
 * epoch trains on shuffled batches, measures the validation loss, settles whether the run goes on
 * and only then calls the callbacks. The data, core and generator have no lock of their own, so
 * loading and configuring belong to idle time.
 */
#include "neural_tracer/training/TrainingSession.h"

#include "neural_tracer/training/ggml/GgmlAdam.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Ferrox
{

namespace
{
constexpr std::uint32_t maximumDraw = std::numeric_limits<std::uint32_t>::max();

/** A uniform value in 0 … n - 1 by rejection of the uneven top range of 32-bit outputs. */
std::uint64_t drawBelow(std::mt19937& random, std::uint32_t n)
{
    // Splits the outputs into runs of n and draws again when r falls in an incomplete last run,
    // which would favour small remainders. For n = 3 only r = 4294967295 is refused; for n = 16
    // the runs fit exactly and no draw is. n must not be 0.
    for (;;)
    {
        const std::uint32_t r = random();
        if (r / n < maximumDraw / n || maximumDraw % n == n - 1)
            return r % n;
    }
}

void readRandomState(std::mt19937& random, const std::string& text)
{
    std::istringstream stream(text);
    stream >> random;
    if (stream.fail())
        throw std::invalid_argument("input stream corrupted");
}
} // namespace

// The generator advances even when j equals k, so the order depends on the seed state and the
// length alone. Three entries take a draw below 2 and one below 3; an empty or single-entry order
// takes none. Positions are drawn as 32-bit values, which bounds the length.
void shuffleSegments(std::mt19937& random, std::vector<std::uint64_t>& order)
{
    for (std::size_t k = 1; k < order.size(); ++k)
    {
        const auto j = static_cast<std::size_t>(drawBelow(random, static_cast<std::uint32_t>(k + 1)));
        if (j != k)
            std::swap(order[k], order[j]);
    }
}

std::unique_ptr<TrainingSession> TrainingSession::create()
{
    return std::make_unique<TrainingSession>();
}

// The worker member is declared last in the class, so the locks, atomics and condition variable it
// uses are built before the thread starts.
TrainingSession::TrainingSession()
    : worker([this] { workerLoop(); })
{
}

TrainingSession::~TrainingSession()
{
    {
        // Setting the flag under the lock keeps it from slipping between the worker's check and
        // its wait. An epoch in progress does not look at the flag, so the join lasts until that
        // epoch ends.
        const std::lock_guard<std::mutex> guard(wakeLock);
        exitRequested = true;
    }
    wake.notify_all();
    worker.join();
}

TrainingDataReport TrainingSession::loadData(const juce::String& referencePath, const juce::String& processedPath,
                                             double rate)
{
    segmentLength = segmentLengthForRate(rate);
    dataRate = rate;
    // Frees the old recordings before the new ones are read, so both are not held in memory at
    // once.
    dataset.reset();
    dataset = loadTrainingData(referencePath, processedPath, segmentLength, rate);
    return dataset->report;
}

juce::Result TrainingSession::configure(nlohmann::json request, bool useGpu)
{
    try
    {
        if (!request.contains("architecture"))
            request["architecture"] = "WaveNet";
        if (request.contains("samplerate"))
        {
            const double rate = request.at("samplerate").get<double>();
            // Written as a negation so that NaN is refused as well.
            if (!(rate > 0.0))
                throw std::invalid_argument("samplerate must be above 0");
            // Replaces the length set by loadData, and must come before the core is built with it:
            // 44100 gives 7526.
            segmentLength = segmentLengthForRate(rate);
        }
        if (!request.contains("config"))
        {
            // An explicit "config" wins over "predefined_config", and a name that is not found
            // falls back to the standard configuration.
            int index = standardConfigIndex;
            if (request.contains("predefined_config"))
                if (const int found = findPredefinedConfig(request.at("predefined_config").get<std::string>());
                    found >= 0)
                    index = found;
            request["config"] = getPredefinedConfig(index);
        }

        core.reset();
        core = std::make_unique<TrainerCore>(request, segmentLength, batchSize, useGpu, cpuThreads);

        // Without this key the generator carries on from its present state; in a new session that
        // is the fixed default seed of std::mt19937.
        if (request.contains("random_state"))
            readRandomState(random, request.at("random_state").get<std::string>());

        // The count of a resumed model also sets the learning rate decay and the Adam step number
        // in runEpoch.
        epochsDone = request.contains("epochs") ? request.at("epochs").get<std::uint64_t>() : 0;

        if (request.contains("override_stopping_criteria"))
        {
            // Keys left out keep the session's present criteria, and a
            // "predefined_stopping_criteria" beside this object is not applied.
            const auto& override = request.at("override_stopping_criteria");
            if (override.contains("minimum_epochs"))
                criteria.minimumEpochs = override.at("minimum_epochs").get<std::uint64_t>();
            if (override.contains("maximum_epochs"))
                criteria.maximumEpochs = override.at("maximum_epochs").get<std::uint64_t>();
            if (override.contains("minimum_validation_loss"))
                criteria.minimumValidationLoss = override.at("minimum_validation_loss").get<double>();
        }
        else if (request.contains("predefined_stopping_criteria"))
        {
            applyStoppingScenario(request.at("predefined_stopping_criteria").get<std::string>(), criteria);
        }
    }
    catch (const std::exception& e)
    {
        // Without a core, runEpoch ends a requested run with an error status.
        core.reset();
        return juce::Result::fail(e.what());
    }

    validationLossHistory.clear();
    lastValidationLoss = initialValidationLoss;
    progressInEpoch = 0.0;
    overallProgress = criteria.maximumEpochs > 0
                          ? static_cast<double>(epochsDone.load()) / static_cast<double>(criteria.maximumEpochs)
                          : 0.0;
    setStatus({});
    cancelled = false;
    finished = false;
    return juce::Result::ok();
}

void TrainingSession::setModelCallback(ModelCallback callback)
{
    const std::lock_guard<std::mutex> guard(callbackLock);
    modelCallback = std::move(callback);
}

void TrainingSession::setStatusCallback(StatusCallback callback)
{
    const std::lock_guard<std::mutex> guard(callbackLock);
    statusCallback = std::move(callback);
}

int TrainingSession::start()
{
    // Under the wake lock: the worker cannot finish the run (and its owner destroy the session) while
    // this thread is still inside the notification.
    const std::lock_guard<std::mutex> guard(wakeLock);
    const int previous = epochsToRun.exchange(-1);
    wake.notify_all();
    return previous;
}

int TrainingSession::runEpochs(int count)
{
    const std::lock_guard<std::mutex> guard(wakeLock);
    // Clamped because -1 would mean a run without a fixed count.
    const int previous = epochsToRun.exchange(std::max(0, count));
    wake.notify_all();
    return previous;
}

int TrainingSession::cancel()
{
    // Marked before the count drops, so a worker that finds 0 can also find the mark, unless the
    // end of an epoch has just cleared it and reported. No notification is sent: the worker's
    // timed wait picks the mark up.
    cancelled = true;
    return epochsToRun.exchange(0);
}

bool TrainingSession::hasStopped() const noexcept
{
    return epochsDone.load() > 0 && epochsToRun.load() == 0 && !cancelled.load() && !finished.load();
}

juce::String TrainingSession::getStatusText() const
{
    const std::lock_guard<std::mutex> guard(statusLock);
    return statusText;
}

void TrainingSession::setStatus(const juce::String& text)
{
    const std::lock_guard<std::mutex> guard(statusLock);
    statusText = text;
}

void TrainingSession::reportStatus()
{
    StatusCallback callback;
    {
        // Copies the callback and calls it outside the lock, so it may itself set callbacks
        // without deadlock. A callback just replaced can therefore still be called once.
        const std::lock_guard<std::mutex> guard(callbackLock);
        callback = statusCallback;
    }
    if (callback)
        callback(getStatusText());
}

std::string TrainingSession::getRandomState() const
{
    std::ostringstream stream;
    stream << random;
    return stream.str();
}

std::vector<std::uint64_t> TrainingSession::drawSegmentOrder(std::uint64_t count)
{
    std::vector<std::uint64_t> order(count);
    for (std::uint64_t i = 0; i < count; ++i)
        order[i] = i;
    // Advances the session's generator, so calling this between epochs changes the order the next
    // epoch gets.
    shuffleSegments(random, order);
    return order;
}

void TrainingSession::workerLoop()
{
    while (!exitRequested.load())
    {
        if (epochsToRun.load() == 0)
        {
            // A cancel that arrived while no epoch ran has no epoch end to report it: report it here,
            // so that the owner learns that the run is over.
            if (cancelled.exchange(false))
                reportStatus();
            std::unique_lock<std::mutex> guard(wakeLock);
            // The 20 ms limit bounds how long a cancel, which does not notify, waits for its
            // report.
            wake.wait_for(guard, std::chrono::milliseconds(20),
                          [this] { return exitRequested.load() || epochsToRun.load() != 0; });
            continue;
        }
        try
        {
            runEpoch();
        }
        catch (const std::exception& e)
        {
            // A failed epoch would fail the same way again: end the run with the reason.
            std::cout << "Caught exception \"" << e.what() << "\"" << std::endl;
            epochsToRun = 0;
            setStatus(e.what());
            // The status callback may throw too, and an exception leaving the thread function
            // would terminate the process.
            try
            {
                reportStatus();
            }
            catch (const std::exception& again)
            {
                std::cout << "Caught exception \"" << again.what() << "\"" << std::endl;
            }
        }
    }
}

void TrainingSession::runEpoch()
{
    if (dataset == nullptr || core == nullptr || !dataset->training.has_value() || !dataset->validation.has_value())
    {
        epochsToRun = 0;
        setStatus("ERROR OCCURED");
        reportStatus();
        return;
    }

    const auto t0 = std::chrono::steady_clock::now();
    const SampleSet& training = *dataset->training;
    const std::uint64_t segments = training.getNumSegments(segmentLength);
    // Whole batches only: 100 segments give 6 batches of 16. Cutting the order after the shuffle
    // leaves out a different random 4 each epoch.
    const std::uint64_t batches = segments / batchSize;

    auto order = drawSegmentOrder(segments);
    order.resize(batches * batchSize);

    const auto done = epochsDone.load();
    // Depends on the finished epochs alone, so a resumed run continues the curve: about 0.495
    // after 100 epochs.
    const auto decay = static_cast<float>(std::pow(static_cast<double>(0.993f), static_cast<double>(done)));
    for (std::uint64_t i = 0; i < batches; ++i)
    {
        // The step number counts from 1 across epochs, as Adam's bias correction would divide by
        // zero at step 0. With 6 batches and 2 epochs done, the first step is 13.
        ggml_graph_set_adam_params(core->trainingGraph.get(), decay, 0.004f, 0.9f, 0.999f, 1e-8f,
                                   static_cast<int>(batches * done + i + 1), 1.0f / core->gradientScale);
        for (std::uint64_t j = 0; j < batchSize; ++j)
            training.fillBatchSlot(core->input, core->target, static_cast<int>(j), order[i * batchSize + j]);
        ggml_backend_set_tensor(core->computeBackend, core->input);
        ggml_backend_set_tensor(core->computeBackend, core->target);
        core->compute(core->trainingGraph.get());
        // The 0.99 keeps the value below 1 while the epoch still has its validation to do: the
        // last of 6 batches gives 0.998.
        progressInEpoch = (static_cast<double>(i) + 0.99) / static_cast<double>(batches);
        if (batchCallback)
            batchCallback(done, i, batches);
    }

    const double loss = computeValidationLoss();
    lastValidationLoss = loss;
    const bool nonFinite = !std::isfinite(loss);
    validationLossHistory.push_back(static_cast<float>(loss));
    const auto epochs = ++epochsDone;

    ggml_backend_read_back_buffer(core->computeBackend, "mBuffNet");

    const auto t1 = std::chrono::steady_clock::now();
    overallProgress =
        criteria.maximumEpochs > 0 ? static_cast<double>(epochs) / static_cast<double>(criteria.maximumEpochs) : 1.0;
    // The report at the end of this epoch answers a cancel made during it; a mark left set would
    // make workerLoop report again.
    cancelled = false;

    char lossText[64];
    std::snprintf(lossText, sizeof(lossText), "%f", loss);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(t1 - t0).count();
    setStatus(juce::String(static_cast<juce::int64>(seconds)) + " seconds for step, validation loss: " +
              juce::String(lossText) + ", steps: " + juce::String(static_cast<juce::uint64>(epochs)));

    // Overwrites the status line just set and also skips the model callback below, so the owner is
    // not handed a model with a non-finite loss.
    if (nonFinite)
    {
        epochsToRun = 0;
        setStatus("Numerical error occurred during tracing");
    }
    else if (epochsToRun.load() == -1 && epochs >= criteria.minimumEpochs)
    {
        // Reached only after the minimum, which therefore outranks the maximum: with minimum 100
        // and maximum 50 the run ends at 100. The loss must be strictly below its limit.
        if (criteria.minimumValidationLoss > loss || epochs >= criteria.maximumEpochs)
        {
            epochsToRun = 0;
            finished = true;
            overallProgress = 1.0;
        }
    }

    // Only this thread lowers a positive count; cancel may have set it to 0 meanwhile.
    int remaining = epochsToRun.load();
    // A failed exchange reloads remaining, so a 0 stored by cancel ends the loop instead of being
    // overwritten. The -1 of an open run is left alone.
    while (remaining > 0 && !epochsToRun.compare_exchange_weak(remaining, remaining - 1))
    {
    }

    // Called after the count is settled, so a callback that asks isIdle or isFinished sees the
    // outcome of this epoch.
    ModelCallback callback;
    {
        const std::lock_guard<std::mutex> guard(callbackLock);
        callback = modelCallback;
    }
    if (callback && !nonFinite)
        callback(getModelJson());
    reportStatus();
}

float TrainingSession::computeValidationLoss()
{
    if (dataset == nullptr || core == nullptr || !dataset->training.has_value() || !dataset->validation.has_value())
        return 1e9f;
    const SampleSet& validation = *dataset->validation;
    const std::uint64_t batches = validation.getNumSegments(segmentLength) / batchSize;
    if (batches == 0)
        return 1e9f;

    float total = 0.0f;
    float sumSquares = 0.0f;
    std::uint64_t n = 0;
    const auto length = static_cast<std::int64_t>(segmentLength);
    for (std::uint64_t i = 0; i < batches; ++i)
    {
        for (std::uint64_t j = 0; j < batchSize; ++j)
        {
            // Segments are taken in fixed order, batch 1 using 16 to 31, so epochs are compared on
            // the same audio and the shuffle generator stays untouched.
            validation.fillBatchSlot(core->input, core->target, static_cast<int>(j), j + batchSize * i);
            for (std::int64_t t = 0; t < length; ++t)
            {
                const float value = ggml_get_f32_nd(core->target, static_cast<int>(t), 0, static_cast<int>(j), 0);
                sumSquares += value * value;
            }
            n += segmentLength;
        }
        ggml_backend_set_tensor(core->computeBackend, core->input);
        ggml_backend_set_tensor(core->computeBackend, core->target);
        core->compute(core->forwardGraph.get());
        ggml_backend_get_tensor(core->computeBackend, core->loss);
        // Takes the gradient scale back out of the loss, so the result does not depend on it.
        total += ggml_get_f32_1d(core->loss, 0) / core->gradientScale;
    }
    // Mean batch loss over the target's mean square: 0.002 over 0.04 gives 0.05. A target of zeros
    // makes this non-finite, which runEpoch treats as a numerical error.
    return (total / static_cast<float>(batches)) / (sumSquares / static_cast<float>(n));
}

nlohmann::json TrainingSession::getModelJson() const
{
    if (core == nullptr)
        return nullptr;
    nlohmann::json json = core->model->toJson();
    json["validation_loss"] = lastValidationLoss.load();
    nlohmann::json history = nlohmann::json::array();
    for (const float value : validationLossHistory)
        history.push_back(static_cast<double>(value));
    json["validation_loss_history"] = std::move(history);
    // Uses the key configure reads, so passing this JSON back resumes the epoch count.
    json["epochs"] = epochsDone.load();
    if (dataset != nullptr)
    {
        json["samplerate"] = dataRate;
        json["ref_file_path"] = dataset->report.referencePath.toStdString();
        json["proc_file_path"] = dataset->report.processedPath.toStdString();
    }
    return json;
}

} // namespace Ferrox
