#pragma once

#include "models/amps/BrevantPreampModel.h"

#include <memory>

namespace Ferrox
{

/** The preamp models in the order the amp core selects them by index. */
inline constexpr int numPreampModels = 11;

/** Builds preamp model index (0 Bassman, 1 Wizard, 2 Wizard Low, 3 EVH 5150 III, 4 AC30, 5 Uberschall,
    6 Peavey 5150, 7 Triple Crown, 8 VH4, 9 SVT, 10 Calvex) at the rate; null for another index.
    Allocates: @messageThread. */
[[nodiscard]] std::unique_ptr<BrevantPreampModel> createPreampModel(int index, float sampleRate);

/** The "PreampModel" metadata value that selects index ("FenderBassman" ... "Calvex"); empty for another
    index. */
[[nodiscard]] const char* getPreampModelName(int index) noexcept;

} // namespace Ferrox
