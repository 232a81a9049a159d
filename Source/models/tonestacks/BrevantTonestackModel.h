#pragma once

namespace Ferrox
{

/** Output-level mix-in of the general tone stacks: the stack multiplies its analog numerator by levelGain() of
    its Level knob. With the defaults the level is linear in decibels, -36 dB at 0, 0 dB at 0.5, +36 dB at 1.
    A plain record without virtual operations; the owning stack reads it on the thread that redesigns. */
class BrevantTonestackModel
{
public:
    /** Gain factor 10^(dB / 20) with dB = min + (max - min) potentiometerTaper(level, type, shape, parameter).
        The level is limited to 0..1 first (NaN gives 0). @realtime */
    [[nodiscard]] double levelGain(float level) const noexcept;

    double minimumLevelDb = -36.0;
    double maximumLevelDb = 36.0;
    int levelTaperType = 0;
    float levelTaperShape = 0.0f;
    float levelTaperParameter = 0.0f;
    /** Carried for the models that describe a stack; no tone-stack operation reads them. */
    bool firstFlag = true;
    bool secondFlag = true;
};

} // namespace Ferrox
