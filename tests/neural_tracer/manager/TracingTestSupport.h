#pragma once

#include "content/NeuralTraceManager.h"
#include "neural_tracer/NeuralTraceTracingManager.h"
#include "neural_tracer/training/trainer/TrainerTestSupport.h"
#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <utility>
#include <vector>

// A tracing manager over a temporary trace folder, with recording listeners, the trainer on a tiny model and
// recordings written on the spot.
namespace Ferrox::test
{

constexpr int tracingRate = 8000;

/** What the listeners were told, in order (they run on the message thread only). */
struct ListenerLog
{
    std::vector<std::pair<int, float>> parameters;
    std::vector<std::pair<juce::String, juce::String>> metadata;
    std::vector<bool> onMessageThread;

    void clear()
    {
        parameters.clear();
        metadata.clear();
        onMessageThread.clear();
    }
};

class TracingFixture : public testing::Test
{
protected:
    TracingFixture()
    {
        juce::MessageManager::getInstance(); // this thread is the message thread
        traceManager = std::make_unique<NeuralTraceManager>(tracesFolder(), juce::File(folder.child("Legacy")),
                                                            std::make_shared<OfflineAccount>());
        traceManager->initDefaultBank(processorProgram());

        const auto reference = pluckedString(tracingRate * 13, tracingRate, 2000, tracingRate / 4);
        writeFloatWav(folder.child("TracerTone.wav"), reference, tracingRate);
        processed = tanhDistortion(reference);
        writeFloatWav(folder.child("Amp One.wav"), processed, tracingRate);
        writeFloatWav(folder.child("Amp Two.wav"), tanhDistortion(reference, 6.0f), tracingRate);

        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        std::vector<float> noise(44100 * 2);
        for (auto& v : noise)
            v = uniform(random);
        writeFloatWav(folder.child("WhiteNoise.wav"), noise, 44100);
    }

    ~TracingFixture() override
    {
        manager.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    /** A manager whose trainings run `epochs` epochs (trainingEpochs, which a test may change between runs) of a
        tiny model on the CPU at 8 kHz. */
    NeuralTraceTracingManager& makeManager(int epochs = 2)
    {
        trainingEpochs = epochs;
        return makeManagerWith(
            [this](nlohmann::json& request)
            {
                const int count = trainingEpochs;
                request["config"] = tinyConfig();
                request["override_stopping_criteria"] = { { "minimum_epochs", count }, { "maximum_epochs", count } };
            });
    }

    /** A manager whose training requests `hook` adjusts, on the CPU at 8 kHz. */
    NeuralTraceTracingManager& makeManagerWith(GlobalTrainingWrapper::RequestHook hook)
    {
        manager = std::make_unique<NeuralTraceTracingManager>(
            [this](int index, float value)
            {
                log.parameters.emplace_back(index, value);
                log.onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
            },
            [this](const Ferrox::String& key, const Ferrox::Variant& value)
            {
                log.metadata.emplace_back(key.toJuceString(), value.toString().toJuceString());
                log.onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
            },
            *traceManager, std::move(hook));
        manager->setReferenceFile(juce::File(folder.child("TracerTone.wav")));
        manager->setWhiteNoiseFile(juce::File(folder.child("WhiteNoise.wav")));
        manager->setBackend(0);
        manager->setSampleRate(tracingRate);
        manager->setPollIntervalMs(5);
        return *manager;
    }

    juce::String path(const char* name) const { return folder.child(name); }
    juce::File tracesFolder() const { return juce::File(folder.child("Tracer Traces")); }

    /** Runs the message loop while `busy` holds (at most a minute), then 20 ms more for what was posted as it
        ended; true when it ended. The condition is not read again after it turned false: a state it waits for
        (a training under way) may have passed by then. */
    template <typename Condition>
    static bool pumpWhile(Condition busy)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        bool ended = !busy();
        while (!ended && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            ended = !busy();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return ended;
    }

    static Ferrox::Program processorProgram()
    {
        Ferrox::Program program("Default", 1, "Brevant");
        program.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange { 0.0f, 1.0f });
        for (const char* key :
             { "AmpType", "TraceUserId", "TraceUserName", "TraceType", "TraceUuid", "TraceMvId", "TraceInstrumentType",
               "TraceGainType", "TraceNotes", "TraceAmplifier", "TraceCabinet", "TraceMicrophone", "TraceStomp" })
            program.addMetadata(key, Ferrox::Variant(Ferrox::String("")));
        program.addMetadata("TracerAmpTrace", Ferrox::Variant());
        program.storeDefaults();
        return program;
    }

    TemporaryFolder folder;
    std::vector<float> processed;
    std::unique_ptr<NeuralTraceManager> traceManager;
    ListenerLog log;
    std::atomic<int> trainingEpochs { 2 };
    std::unique_ptr<NeuralTraceTracingManager> manager;
};

} // namespace Ferrox::test
