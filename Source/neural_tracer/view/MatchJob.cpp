#include "neural_tracer/view/MatchJob.h"

MatchJob::MatchJob(NeuralTracerHost& tracerHost, const juce::String& title, Finished whenFinished)
    : CooperativeProgressJob(juce::translate(title), false, nullptr)
    , host(tracerHost)
    , finished(std::move(whenFinished))
    , result(juce::Result::fail("Thread never called"))
{
}

MatchJob::~MatchJob()
{
    stopJob();
}

void MatchJob::launch()
{
    // The paths are taken on the message thread: the host's file list is not read from the worker.
    whiteNoise = host.getWhiteNoiseFile();
    tracerTone = host.getTracerToneFile();
    recording = host.getNumFiles() > 0 ? host.getFile(0) : juce::File();
    launchThread(juce::Thread::Priority::normal);
}

void MatchJob::run()
{
    if (threadShouldExit())
        return;
    result = host.match(whiteNoise, recording, tracerTone);
}

void MatchJob::threadComplete(bool)
{
    if (finished)
        finished(result);
}
