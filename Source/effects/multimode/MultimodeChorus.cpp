#include "effects/multimode/MultimodeChorus.h"

namespace Ferrox
{
namespace
{
constexpr std::array<const char*, 4> modelNames { "Ensamble", "Juno", "Spring", "Phaser Chorus" };
enum Model
{
    ensemble = 0,
    juno = 1,
    spring = 2,
    phaserChorus = 3
};
constexpr float onThreshold = 0.5f;
constexpr int aExcursion = 4, aDepth = 6, aRate = 7, aFeedback = 8;
constexpr int bExcursion = 14, bDepth = 16, bRate = 17, bFeedback = 18;
constexpr int outputLevel = 2, dry = 25, wet = 26, filter2Gain = 32;

ParameterRange unit()
{
    return ParameterRange { 0.0f, 1.0f, ParameterRange::Linear, 0.0f, 0.0f, true, true };
}
} // namespace

MultimodeChorus::MultimodeChorus(const String& name, float sampleRate)
    : MultimodeModelSwitch<LabChorus>(name, numParameters, sampleRate, modelNames, false)
{
    buildEngines([] { return std::make_unique<LabChorus>("LabChorus", 44100.0f); });
    applyPresets(MultimodePresets::chorus());

    addParameter(statusParameter, "Status", 1.0f, unit());
    addParameter(mixParameter, "Mix", 0.5f, unit());
    addParameter(depthParameter, "Depth", 0.5f, unit());
    addParameter(rateParameter, "Rate", 0.5f, unit());
    addParameter(assignable1Parameter, "Assignable 01", 0.5f, unit());
    addParameter(assignable2Parameter, "Assignable 02", 0.5f, unit());
    addParameter(assignable3Parameter, "Assignable 03", 0.5f, unit());
    addMetadata(modelKey, Variant(modelNames[0]));
    notifyAll();
}

MultimodeChorus::~MultimodeChorus() = default;

void MultimodeChorus::onParameterValueChanged(int index, float v)
{
    switch (index)
    {
        case statusParameter:
            setProcessingState(v >= onThreshold ? Active : Bypassed);
            break;
        case mixParameter:
            setOnEngine(ensemble, wet, 0.7f * v);
            setOnEngine(ensemble, outputLevel, -2.853f * v, true);
            setOnEngine(juno, wet, v);
            setOnEngine(juno, outputLevel, -3.098f * v, true);
            for (int model : { spring, phaserChorus })
            {
                setOnEngine(model, wet, 0.7f * v);
                setOnEngine(model, dry, 1.0f - 0.7f * v);
            }
            setOnEngine(phaserChorus, filter2Gain, -3.0f * v, true);
            break;
        case depthParameter:
            setOnEngine(ensemble, aDepth, 0.5f + 0.5f * v);
            setOnEngine(ensemble, bDepth, 0.5f + 0.5f * v);
            break;
        case rateParameter:
            setOnEngine(ensemble, bRate, 3.01f + 6.99f * v, true);
            setOnEngine(phaserChorus, bRate, 0.2f + 9.8f * v, true);
            break;
        case assignable1Parameter:
        {
            // Juno's two voicings switch at exactly 0.5.
            const bool second = v >= 0.5f;
            for (int parameter : { aExcursion, bExcursion })
                setOnEngine(juno, parameter, second ? 3.5f : 3.3f, true);
            for (int parameter : { aDepth, bDepth })
                setOnEngine(juno, parameter, second ? 0.53f : 0.68f);
            for (int parameter : { aRate, bRate })
                setOnEngine(juno, parameter, second ? 2.0f : 0.9f, true);
            for (int parameter : { aExcursion, bExcursion })
                setOnEngine(spring, parameter, 50.0f + 30.0f * v, true);
            break;
        }
        case assignable2Parameter:
            for (int parameter : { aFeedback, bFeedback })
                setOnEngine(spring, parameter, 0.33f + 0.27f * v, true);
            break;
        default:
            break;
    }
}

} // namespace Ferrox
