/*
 * Maps a level knob position through the model's taper onto its decibel range and returns a linear
 * gain.
 */
#include "models/tonestacks/BrevantTonestackModel.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <cmath>

namespace Ferrox
{

double BrevantTonestackModel::levelGain(float level) const noexcept
{
    const double position = limitPosition(level, 0.0f, 1.0f);
    const double taper = potentiometerTaper(position, levelTaperType, levelTaperShape, levelTaperParameter);
    const double db = minimumLevelDb + (maximumLevelDb - minimumLevelDb) * taper;
    // Amplitude ratio: -20 dB gives 0.1, 0 dB gives 1.
    return std::pow(10.0, db * 0.05);
}

} // namespace Ferrox
