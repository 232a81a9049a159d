#pragma once

#include "editor/CooperativeProgressJob.h"
#include "neural_tracer/view/NeuralTracerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The match step behind a progress window: fits the preview player's compensation to the user's recording
    (white noise, the first processed recording, the tracer tone). The window has no progress bar and no cancel
    button; launch() returns at once and `finished` runs on the message thread once the thread has ended, with the
    result ("Thread never called" when the thread never ran). The match is one step: destroying the job waits for
    it to end. @messageThread, except run() (@worker) */
class MatchJob : public CooperativeProgressJob
{
public:
    using Finished = std::function<void(const juce::Result&)>;

    MatchJob(NeuralTracerHost& host, const juce::String& title, Finished finished);
    ~MatchJob() override;

    /** Starts the thread at normal priority behind the window. */
    void launch();

    void run() override;
    void threadComplete(bool userPressedCancel) override;

    [[nodiscard]] const juce::Result& getResult() const noexcept { return result; }

private:
    NeuralTracerHost& host;
    Finished finished;
    juce::File whiteNoise, recording, tracerTone;
    juce::Result result;
};
