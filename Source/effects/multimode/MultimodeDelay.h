#pragma once

#include "effects/delay/LabDelay.h"
#include "effects/multimode/MultimodeModelSwitch.h"

namespace Ferrox
{

/** The model delay: "Analog", "SlapBack", "Cassette" and "50s Echo", four lab delays behind "Mix", "Time",
    "Tempo", "Feedback", "Bpm Sync", three assignable knobs and "Tail Spillover". Choosing another model
    resets that engine (only it); switched off with "Tail Spillover" on, the active engine rings out over the
    dry signal for up to 30 s. Tempo reaches all four engines. */
class MultimodeDelay : public MultimodeModelSwitch<LabDelay>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        mixParameter = 1,
        timeParameter = 2,
        tempoParameter = 3,
        feedbackParameter = 4,
        bpmSyncParameter = 5,
        assignable1Parameter = 6,
        assignable2Parameter = 7,
        assignable3Parameter = 8,
        tailSpilloverParameter = 9,
        numParameters = 10
    };

    static constexpr float tailMs = 30000.0f;

    MultimodeDelay(const String& name, float sampleRate);
    ~MultimodeDelay() override;

protected:
    void onParameterValueChanged(int index, float value) override;
    void onTempoChanged(float bpm) noexcept override;
    void onStateChanging(int newState, bool force) noexcept override;
    /** From another model delay only: each engine takes over the state (or only the buffer contents) of the
        engine with the same index there; any other component is ignored. */
    void onCopyStateFrom(const AudioComponent& other) override;
    void onCopyBuffersFrom(const AudioComponent& other) override;
};

} // namespace Ferrox
