#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace Ferrox::validator
{

/** The outcome of one check: passed, with a line of detail on failure, and what it measured. */
struct CheckResult
{
    bool passed = true;
    juce::String detail;
    /** Figures the check measured (differing blocks, seconds, values lost), shown whether it passed or not. */
    juce::String measured;

    void fail(const juce::String& why)
    {
        if (passed)
            detail = why;
        passed = false;
    }
};

/** Runs the checks a plug-in host expects a VST3 plug-in to survive on one bundle, each on a fresh instance.
    Every block's output is checked: a non-finite sample, or one beyond maxAbsoluteOutput, fails the check that
    produced it. @messageThread */
class PluginValidator
{
public:
    /** Largest absolute output sample accepted from any block (+24 dBFS). */
    static constexpr float maxAbsoluteOutput = 16.0f;
    /** Largest absolute output sample accepted while the input is silent (0 dBFS). */
    static constexpr float maxSilenceOutput = 1.0f;
    /** The smallest editor side in pixels that counts as an editor: a VST3 view that shows nothing is still
        given a 10 x 10 window by the host. */
    static constexpr int minimumEditorSide = 16;

    explicit PluginValidator(const juce::File& bundle);

    /** Loads the bundle's first plug-in; false (with the reason) when it cannot. */
    [[nodiscard]] bool load(juce::String& error);

    struct Check
    {
        juce::String name;
        std::function<CheckResult()> run;
    };
    /** The checks, in the order they run. */
    [[nodiscard]] std::vector<Check> getChecks();

    /** Editor open/close cycles (the editor checks need a display). */
    int editorCycles = 5;
    /** False: the checks open no editor (no display). */
    bool openEditors = true;
    /** Host blocks in the check of automation from three threads. */
    int threadedAutomationBlocks = 3000;
    /** Rounds of the message thread's sweep over every parameter (and blocks, each after a host automation
        point for every parameter), and the time the sweep and its blocks may take together. */
    int sweepRounds = 500;
    double sweepLimitSeconds = 4.0;
    /** Blocks of each offline render at least (a render visits every automatable parameter, eight blocks each,
        and goes round again until it has this many), and saves in the check of states saved during automation. */
    int offlineRenderBlocks = 200;
    int savesDuringAutomation = 100;
    /** Create, play, idle and destroy cycles of the check of the calls a plug-in makes to its host's handler. */
    int handlerCycles = 50;
    /** Create, automate and destroy cycles of the check with a host that gives no run loop. */
    int noRunLoopCycles = 3;
    /** Blocks played before a host's reset, and compared with a fresh instance's after it. */
    int resetRenderBlocks = 50;
    /** Blocks compared with a fresh instance's after each re-prepare at another rate, and after each restore. */
    int reprepareRenderBlocks = 6;
    int restoreRenderBlocks = 40;
    /** How far, in dB, the level and each band's level at one rate may be from 48 kHz's in the check of the same
        tone at every rate; with every switch on the bands may be switchedBandToleranceDb away.

        With every switch on, the effects add delayed copies (echo, reverbs, shimmer) of a steady tone to it, so
        each harmonic's level is a sum of coherent copies and follows their phase, not only their magnitude. The
        echo's 500 ms is 55 of the tone's periods, and its 22.05 kHz lowpass is matched to its analog prototype in
        magnitude at every rate (within 0.13 dB over 5-12 kHz between 48 and 176.4 kHz) but not in phase. A
        reverb's steady response at one frequency is its modes' there, and its delays are whole samples at each
        rate (its wet part alone moves a band by up to 2.7 dB, and the shimmer's by 5.5). With the amp chain and
        one effect on, the bands above 1.5 kHz stay within 0.24 dB of 48 kHz's with a drive alone, 0.74 dB with
        the echo, 0.39 with the reverb, 0.65 with the space reverb and 0.12 with the phaser; with every switch on,
        through the drives, 2.35 dB at 176.4 kHz. The tolerance is that and the 0.5 dB the defaults are allowed,
        rounded up. */
    double toneToleranceDb = 0.5;
    double switchedBandToleranceDb = 2.9;
    /** Blocks compared with a fresh instance's after a reset in the middle of what a parameter's move started. */
    int fadeResetRenderBlocks = 12;
    /** Rounds of the check of a reset in real time, under load, right after a parameter's move (each round moves
        every parameter and resets 0, 1 and 2 blocks after the move), and the blocks compared after each reset. */
    int realtimeResetRounds = 1;
    int realtimeResetRenderBlocks = 6;

private:
    [[nodiscard]] std::unique_ptr<juce::AudioPluginInstance> createInstance(juce::String& error) const;

    CheckResult checkEditor();
    CheckResult checkRatesAndBlockSizes();
    CheckResult checkChangingBlockSize();
    CheckResult checkLayouts();
    CheckResult checkParameterValues();
    CheckResult checkParametersFromAnotherThread();
    CheckResult checkAutomationInsideBlock();
    CheckResult checkAutomationFromThreeThreads();
    CheckResult checkOfflineAutomationReproducible();
    CheckResult checkStateSavedDuringAutomation();
    CheckResult checkMessageThreadSweep();
    CheckResult checkStateRoundTrip();
    CheckResult checkPrograms();
    CheckResult checkSilence();
    CheckResult checkReleaseAndReprepare();
    CheckResult checkLatencyAndTail();
    CheckResult checkNoAllocationWhileProcessing();
    CheckResult checkHandlerCalls();
    CheckResult checkHostWithoutRunLoop();
    CheckResult checkResetPlaysAsFresh();
    CheckResult checkRestoreAfterSetupPlaysAsFresh();
    CheckResult checkRePrepareAtEveryRatePlaysAsFresh();
    CheckResult checkSameToneAtEveryRate();
    CheckResult checkResetDuringFades();
    CheckResult checkRealtimeResetAfterMoves();

    juce::File bundle;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

} // namespace Ferrox::validator
