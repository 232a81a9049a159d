/*
 * Maps a trace's tone-stack name to a model index, the index to a tone-stack slot, and the slot to
 * its knob bindings and volume flag. The two lookup tables are constexpr and nothing here changes
 * state, so the functions can be called in any order. Unknown names and out-of-range numbers yield
 * a fallback instead of an error.
 */
#include "models/neural/NeuralTraceTonestackTable.h"

#include <cstring>

namespace Ferrox::NeuralTraceTonestackTable
{

namespace
{
// One name-to-index pair. No entry carries index 8, which selectionForModel() still handles.
struct NamedModel
{
    const char* name;
    int modelIndex;
};

// Searched in this order; the first exact match wins.
constexpr std::array<NamedModel, 29> namedModels { {
    { "MarshallJCM800", 1 },
    { "EVH5150III", 4 },
    { "Peavey5150", 5 },
    { "DiezelVH4", 7 },
    { "BognerUberschall", 3 },
    { "MesaBoogieTripleCrown", 6 },
    { "VoxAC30", 2 },
    { "FenderBassman", 0 },
    { "DiezelHerbertCh2", 9 },
    { "DriftwoodPurpleNightmareClean", 10 },
    { "DriftwoodPurpleNightmareLead", 11 },
    { "OrangeRockerverbClean", 12 },
    { "OrangeRockerverbDirty", 13 },
    { "SoldanoSLO100", 14 },
    { "BossHM2", 15 },
    { "HorizonDevicesPrecisionDrive", 16 },
    { "MaxonOD808", 17 },
    { "XoticBBPreamp", 18 },
    { "TonestackModelFenderHotRodDeville", 19 },
    { "TonestackModelFenderTwin", 20 },
    { "TonestackModelHiwattCustom100DR103", 21 },
    { "TonestackModelMarshallJTM45", 22 },
    { "TonestackModelMarshallSL100", 23 },
    { "TonestackModelMesaDualRectifier2ChOrange", 24 },
    { "TonestackModelMesaDualRectifier2ChRed", 25 },
    { "TonestackModelEarthQuakerDevicesPlumes", 26 },
    { "TonestackModelKlonCentaur", 27 },
    { "TonestackModelTCIntegratedPreamp", 28 },
    { "TonestackModelTech21BassDriverDI", 29 },
} };

using Bindings = std::array<Binding, 5>;

// Each pair ties a knob to a parameter number of the stack. Entries left out of the five are
// value-initialised.
constexpr Bindings bassMiddleTrebleVolume3 {
    { { bassKnob, 0 }, { middleKnob, 1 }, { trebleKnob, 2 }, { volumeKnob, 3 } }
};
// Volume is parameter 4 here, so number 3 stays unbound.
constexpr Bindings bassMiddleTrebleVolume4 {
    { { bassKnob, 0 }, { middleKnob, 1 }, { trebleKnob, 2 }, { volumeKnob, 4 } }
};
constexpr Bindings bassMiddleTreble { { { bassKnob, 0 }, { middleKnob, 1 }, { trebleKnob, 2 } } };
constexpr Bindings bassTreble { { { bassKnob, 0 }, { trebleKnob, 1 } } };
constexpr Bindings bassTrebleVolume { { { bassKnob, 0 }, { trebleKnob, 1 }, { volumeKnob, 2 } } };
constexpr Bindings trebleVolume { { { trebleKnob, 0 }, { volumeKnob, 1 } } };
constexpr Bindings trebleOnly { { { trebleKnob, 0 } } };

// One row per slot. Rows with the same knob layout point to the same bindings.
struct SlotEntry
{
    const Bindings* bindings;
    // Must be true exactly when the bindings contain volumeKnob.
    bool hasVolume;
};

// The position in this array is the slot number, and selectionForModel() computes slots 3 to 23 by
// subtraction, so moving a row would give models the wrong knobs.
constexpr std::array<SlotEntry, numSlots> slots { {
    { &bassMiddleTrebleVolume3, true }, // 0 FMV
    { &bassMiddleTrebleVolume3, true }, // 1 PV
    { &bassMiddleTrebleVolume3, true }, // 2 Baxandall
    { &bassMiddleTrebleVolume3, true }, // 3 Diezel Herbert channel 2
    { &bassMiddleTrebleVolume3, true }, // 4 Driftwood clean
    { &bassMiddleTrebleVolume3, true }, // 5 Driftwood lead
    { &bassTreble, false },             // 6 Orange Rockerverb clean
    { &bassMiddleTrebleVolume3, true }, // 7 Orange Rockerverb dirty
    { &bassMiddleTrebleVolume4, true }, // 8 Soldano SLO100
    { &bassTreble, false },             // 9 HM-2 EQ
    { &trebleVolume, true },            // 10 Precision Drive tone/level
    { &trebleVolume, true },            // 11 OD808 tone/level
    { &bassTrebleVolume, true },        // 12 BB Preamp EQ
    { &bassMiddleTreble, false },       // 13 Hot Rod Deville
    { &bassMiddleTrebleVolume3, true }, // 14 Twin
    { &bassMiddleTrebleVolume3, true }, // 15 Hiwatt DR103
    { &bassMiddleTreble, false },       // 16 JTM45
    { &bassMiddleTreble, false },       // 17 SL100
    { &bassMiddleTrebleVolume3, true }, // 18 Dual Rectifier orange
    { &bassMiddleTrebleVolume4, true }, // 19 Dual Rectifier red
    { &trebleVolume, true },            // 20 Plumes tone/level
    { &trebleOnly, false },             // 21 Klon tone
    { &bassTrebleVolume, true },        // 22 TC integrated preamp
    { &bassTreble, false },             // 23 Bass Driver DI EQ
} };
} // namespace

// The comparison is case-sensitive and covers the whole name.
int modelIndexForName(const char* utf8Name) noexcept
{
    // strcmp must not be given a null pointer.
    if (utf8Name == nullptr)
        return defaultModelIndex;
    for (const auto& entry : namedModels)
        if (std::strcmp(entry.name, utf8Name) == 0)
            return entry.modelIndex;
    return defaultModelIndex;
}

int modelIndexForName(const String& name) noexcept
{
    return modelIndexForName(name.toUTF8());
}

// Models 0 to 4, 6 and 7 share slot 0 and differ only in variant; 5 and 8 have a slot each. The
// volume flags written out here must agree with the slot table.
Selection selectionForModel(int modelIndex) noexcept
{
    switch (modelIndex)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
            return { 0, modelIndex, true }; // the FMV variant is the model index
        case 5:
            return { 1, -1, true };
        case 8:
            return { 2, 0, true };
        default:
            break;
    }
    // Valid models from 9 up follow the slot order: 9 gives slot 3, 14 gives slot 8, 29 gives slot
    // 23. An invalid index falls back to slot 2, but with variant -1 where model 8 passes 0.
    const int slot = isValidModelIndex(modelIndex) ? modelIndex - 6 : 2;
    return { slot, -1, slotHasVolume(slot) };
}

// The reference points to static storage, so it stays valid after the call. A slot out of range
// gets the value-initialised set.
const std::array<Binding, 5>& bindingsForSlot(int slot) noexcept
{
    static constexpr Bindings none {};
    if (slot < 0 || slot >= numSlots)
        return none;
    return *slots[static_cast<std::size_t>(slot)].bindings;
}

bool slotHasVolume(int slot) noexcept
{
    // The range tests come first, so the array is never read out of bounds; such a slot reports
    // false.
    return slot >= 0 && slot < numSlots && slots[static_cast<std::size_t>(slot)].hasVolume;
}

} // namespace Ferrox::NeuralTraceTonestackTable
