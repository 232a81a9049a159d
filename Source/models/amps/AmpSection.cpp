/*
 * Runs one block through preamp, tone stack and power amp, with a table-driven gain between them.
 * Only the first stage reads the input buffer; from then on the output buffer carries the signal
 * from stage to stage. The table is reached through a range-checked lookup, so the preamp index
 * and the column must describe the objects actually passed in.
 */
#include "models/amps/AmpSection.h"

#include "models/amps/PreampModels.h"

namespace Ferrox
{
namespace
{
// clang-format off
constexpr double compensation[numPreampModels][numCompensationColumns] {
    { -0.5048,  -0.35336, -0.8834,  -0.59314,  -1.262,   -14.15964, -0.32812,  -0.42277,   -1.4513   }, // Bassman
    {  0.1,      0.07,     0.175,    0.07,      0.25,      2.805,     0.065,     0.08375,    0.2875  }, // Wizard
    { -0.1,     -0.07,    -0.175,   -0.07,     -0.25,     -2.805,    -0.065,    -0.08375,   -0.2875  }, // Wizard Low
    {  0.056,    0.0392,   0.098,    0.0658,    0.14,      1.5708,    0.0364,    0.0469,     0.161   }, // EVH 5150 III
    { -0.378,   -0.2646,  -0.6615,  -0.44415,  -0.945,   -10.6029,   -0.2457,   -0.316575,  -1.08675 }, // AC30
    { -0.126,   -0.0882,  -0.2205,  -0.14805,  -0.315,    -3.5343,   -0.0819,   -0.105525,  -0.36225 }, // Uberschall
    { -0.7,     -0.49,    -1.225,   -0.8225,   -1.75,    -19.635,    -0.455,    -0.58625,   -2.0125  }, // Peavey 5150
    { -0.088,   -0.0616,  -0.154,   -0.1034,   -0.22,     -2.4684,   -0.0572,   -0.0737,    -0.253   }, // Triple Crown
    { -0.0028,  -0.002,   -0.0042,  -0.003,    -0.0034,   -0.04,     -0.0024,   -0.0024,    -0.005   }, // VH4
    { -0.76,    -0.532,   -1.33,    -0.893,    -1.9,     -21.318,    -0.494,    -0.6365,    -2.185   }, // SVT
    {  0.0132,   0.0088,   0.022,    0.0154,    0.0308,    0.3432,    0.0088,    0.00968,    0.033   }, // Calvex
};
// clang-format on

void scale(double* buffer, int numSamples, double factor) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        buffer[i] *= factor;
}
} // namespace

double getAmpSectionCompensation(int preampIndex, int column) noexcept
{
    // Indices are checked before the table is touched. A bad pair yields factor 0, so
    // processAmpSection() then feeds the power amp silence.
    if (preampIndex < 0 || preampIndex >= numPreampModels || column < 0 || column >= numCompensationColumns)
        return 0.0;
    // Rows are matched by position alone. A model added to the count without a row here would get
    // zeros and be muted.
    return compensation[preampIndex][column];
}

void processAmpSection(BrevantPreampModel& preamp, BaseIIRFilter<double>* toneStack, BrevantPowerampModel& powerAmp,
                       int preampIndex, int column, const double* in, double* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    preamp.process(in, out, numSamples);
    // Without a stack the preamp output simply stays in out for the next call.
    if (toneStack != nullptr)
        toneStack->processBlock(out, out, numSamples);
    preamp.processAfterTonestack(out, out, numSamples);
    // Applied ahead of the power amp, so it also sets how hard that stage is driven. Row 4, column
    // 5 gives 0.2 * -10.6029 = -2.12058, which inverts the signal as well as raising it.
    scale(out, numSamples, 0.2 * getAmpSectionCompensation(preampIndex, column));
    powerAmp.process(out, out, numSamples);
    // This factor follows the power amp, so it changes the output level without altering its
    // drive.
    scale(out, numSamples, 0.025);
}

} // namespace Ferrox
