#pragma once

#include "effects/modulation/LabChorus.h"
#include "effects/multimode/MultimodeModelSwitch.h"

namespace Ferrox
{

/** The model chorus: "Ensamble", "Juno", "Spring" and "Phaser Chorus", four lab choruses behind "Mix",
    "Depth", "Rate" and three assignable knobs. Tempo never reaches its engines. */
class MultimodeChorus : public MultimodeModelSwitch<LabChorus>
{
public:
    enum ParameterIndex
    {
        statusParameter = 0,
        mixParameter = 1,
        depthParameter = 2,
        rateParameter = 3,
        assignable1Parameter = 4,
        assignable2Parameter = 5,
        assignable3Parameter = 6,
        numParameters = 7
    };

    MultimodeChorus(const String& name, float sampleRate);
    ~MultimodeChorus() override;

protected:
    void onParameterValueChanged(int index, float value) override;
};

} // namespace Ferrox
