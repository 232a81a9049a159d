#pragma once

#include "effects/modulation/LabTremolo.h"
#include "effects/multimode/MultimodeModelSwitch.h"

namespace Ferrox
{

/** The model tremolo: "Pump", "Vintage", "Vowel" and "Doppler", four lab tremolos behind "Depth", "Rate"
    (the engines' 0.01 .. 100 Hz range), "Tempo", "Phase", "Bpm Sync" and three assignable knobs. Tempo
    reaches all four engines. */
class MultimodeTremolo : public MultimodeModelSwitch<LabTremolo>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        depthParameter = 1,
        rateParameter = 2,
        tempoParameter = 3,
        phaseParameter = 4,
        bpmSyncParameter = 5,
        assignable1Parameter = 6,
        assignable2Parameter = 7,
        assignable3Parameter = 8,
        numParameters = 9
    };

    MultimodeTremolo(const String& name, float sampleRate);
    ~MultimodeTremolo() override;

protected:
    void onParameterValueChanged(int index, float value) override;
    void onTempoChanged(float bpm) noexcept override;
};

} // namespace Ferrox
