#pragma once

#include "dsp/filters/BaseIIRFilter.h"
#include "models/amps/BrevantPowerampModel.h"
#include "models/amps/BrevantPreampModel.h"

namespace Ferrox
{

/** Number of tone-stack compensation columns: 0 .. 4, 6 and 7 the FMV variants, 5 the PV stack, 8 the
    Baxandall stack. */
inline constexpr int numCompensationColumns = 9;

/** Level compensation by preamp index (rows, as createPreampModel) and tone-stack column: it evens out the
    loudness (and sets the polarity) of every preamp and stack pair before the power amp. 0 for indices
    outside the table. */
[[nodiscard]] double getAmpSectionCompensation(int preampIndex, int column) noexcept;

/** The amp section of the amp core for one block: the preamp before the tone stack, the stack in place
    (skipped when null), the preamp after the stack, x 0.2 L[preamp][column], the power amp in place and
    x 0.025. in and out may be the same buffer; n <= 0 does nothing. @realtime */
void processAmpSection(BrevantPreampModel& preamp, BaseIIRFilter<double>* toneStack, BrevantPowerampModel& powerAmp,
                       int preampIndex, int column, const double* in, double* out, int numSamples) noexcept;

} // namespace Ferrox
