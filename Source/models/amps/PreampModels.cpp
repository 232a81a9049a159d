/*
 * Turns a model index into a new preamp object or into its name, keeping no state between calls.
 * The switch in createPreampModel and the table in getPreampModelName are separate lists tied
 * together by position alone. A model added or moved in one therefore has to be added or moved in
 * the other, with numPreampModels kept in step.
 */
#include "models/amps/PreampModels.h"

#include "models/amps/Ac30Preamp.h"
#include "models/amps/BassmanPreamp.h"
#include "models/amps/CalvexPreamp.h"
#include "models/amps/Evh5153Preamp.h"
#include "models/amps/Pv5150Preamp.h"
#include "models/amps/SvtPreamp.h"
#include "models/amps/TCrownPreamp.h"
#include "models/amps/UberPreamp.h"
#include "models/amps/Vh4Preamp.h"
#include "models/amps/WizardPreamp.h"

namespace Ferrox
{

std::unique_ptr<BrevantPreampModel> createPreampModel(int index, float sampleRate)
{
    switch (index)
    {
        case 0:
            return std::make_unique<BassmanPreamp>(sampleRate);
        case 1:
            // Indices 1 and 2 share one class and differ just in the first constructor argument, 0
            // or 1.
            return std::make_unique<WizardPreamp>(0, sampleRate);
        case 2:
            return std::make_unique<WizardPreamp>(1, sampleRate);
        case 3:
            return std::make_unique<Evh5153Preamp>(sampleRate);
        case 4:
            return std::make_unique<Ac30Preamp>(sampleRate);
        case 5:
            return std::make_unique<UberPreamp>(sampleRate);
        case 6:
            return std::make_unique<Pv5150Preamp>(sampleRate);
        case 7:
            return std::make_unique<TCrownPreamp>(sampleRate);
        case 8:
            return std::make_unique<Vh4Preamp>(sampleRate);
        case 9:
            return std::make_unique<SvtPreamp>(sampleRate);
        case 10:
            return std::make_unique<CalvexPreamp>(sampleRate);
        default:
            // An index of -1 or 11 lands here, so a caller has to test the pointer before using
            // it.
            return nullptr;
    }
}

const char* getPreampModelName(int index) noexcept
{
    // A twelfth name would not compile against the array size, but a missing one would leave a
    // null pointer at the end.
    static constexpr const char* names[numPreampModels] { "FenderBassman", "Wizard",          "Wizard Low",
                                                          "EVH5150III",    "VoxAC30",         "BognerUberschall",
                                                          "Peavey5150",    "MesaTripleCrown", "DiezelVH4",
                                                          "AmpegSVT",      "Calvex" };
    return index >= 0 && index < numPreampModels ? names[index] : "";
}

} // namespace Ferrox
