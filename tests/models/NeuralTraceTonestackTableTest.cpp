/*
 * Checks the table that turns a tone stack name into a model index, then into a slot, component
 * variant and volume flag, and that maps the player's knobs to stack parameters per slot. The name
 * cases are parameterised, and the other tests cover the limits and the agreement between the two
 * parts of the table.
 */
#include "models/neural/NeuralTraceTonestackTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace Table = Ferrox::NeuralTraceTonestackTable;

// One lookup with its expected result. The label is separate from the name, because GoogleTest
// allows only letters, digits and underscores in a test name and needs it to be unique and not
// empty.
struct NameCase
{
    const char* row;
    const char* name;
    int modelIndex;
    int slot;
    // -1 marks a stack that has no component variants.
    int variant;
    bool hasVolume;
};

class TonestackNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(TonestackNames, SelectTheirSlotVariantAndVolume)
{
    const auto& row = GetParam();
    // The lookup has two steps, and the index between them is checked as well, so a failure shows
    // which step went wrong.
    const int index = Table::modelIndexForName(Ferrox::String(row.name));
    EXPECT_EQ(index, row.modelIndex);
    const auto selection = Table::selectionForModel(index);
    EXPECT_EQ(selection.slot, row.slot);
    EXPECT_EQ(selection.componentVariant, row.variant);
    EXPECT_EQ(selection.hasVolume, row.hasVolume);
}

// Slot 0 is shared by several models that differ only in variant, which there equals the model
// index. From index 8 on, the slot is the index minus 6, as in 27 for slot 21. Names match
// exactly, including case and any "TonestackModel" prefix; what does not match falls back to index
// 8.
INSTANTIATE_TEST_SUITE_P(
    Names, TonestackNames,
    testing::Values(NameCase { "FenderBassman", "FenderBassman", 0, 0, 0, true },
                    NameCase { "MarshallJCM800", "MarshallJCM800", 1, 0, 1, true },
                    NameCase { "BognerUberschall", "BognerUberschall", 3, 0, 3, true },
                    NameCase { "DiezelVH4", "DiezelVH4", 7, 0, 7, true },
                    NameCase { "Peavey5150", "Peavey5150", 5, 1, -1, true },
                    NameCase { "UnknownAmpegSVT", "AmpegSVT", 8, 2, 0, true },
                    NameCase { "CaseMatters", "bognerUberschall", 8, 2, 0, true },
                    NameCase { "Empty", "", 8, 2, 0, true },
                    NameCase { "DiezelHerbertCh2", "DiezelHerbertCh2", 9, 3, -1, true },
                    NameCase { "OrangeRockerverbClean", "OrangeRockerverbClean", 12, 6, -1, false },
                    NameCase { "SoldanoSLO100", "SoldanoSLO100", 14, 8, -1, true },
                    NameCase { "BossHM2", "BossHM2", 15, 9, -1, false },
                    NameCase { "XoticBBPreamp", "XoticBBPreamp", 18, 12, -1, true },
                    NameCase { "FenderHotRodDeville", "TonestackModelFenderHotRodDeville", 19, 13, -1, false },
                    NameCase { "MarshallJTM45", "TonestackModelMarshallJTM45", 22, 16, -1, false },
                    NameCase { "MarshallSL100", "TonestackModelMarshallSL100", 23, 17, -1, false },
                    NameCase { "MesaRed", "TonestackModelMesaDualRectifier2ChRed", 25, 19, -1, true },
                    NameCase { "KlonCentaur", "TonestackModelKlonCentaur", 27, 21, -1, false },
                    NameCase { "TCIntegratedPreamp", "TonestackModelTCIntegratedPreamp", 28, 22, -1, true },
                    NameCase { "Tech21BassDriverDI", "TonestackModelTech21BassDriverDI", 29, 23, -1, false }),
    [](const auto& row) { return std::string(row.param.row); });

TEST(NeuralTraceTonestackTableTest, ANullNameIsTheDefault)
{
    EXPECT_EQ(Table::modelIndexForName(Ferrox::String()), Table::defaultModelIndex);
    // Valid indices end at 29, so 30 and -1 are the nearest values outside.
    EXPECT_FALSE(Table::isValidModelIndex(30));
    EXPECT_FALSE(Table::isValidModelIndex(-1));
}

TEST(NeuralTraceTonestackTableTest, EverySlotBindsTheKnobsItsStackHas)
{
    // Player knobs: 2 volume, 3 bass, 4 middle, 5 treble.
    const auto targetOf = [](int slot, int knob)
    {
        // Returns the first parameter bound to the knob, or -1 when the slot does not bind it.
        for (const auto& binding : Table::bindingsForSlot(slot))
            if (binding.playerKnob == knob)
                return binding.stackParameter;
        return -1;
    };
    EXPECT_EQ(targetOf(0, 3), 0);
    EXPECT_EQ(targetOf(0, 2), 3);
    EXPECT_EQ(targetOf(8, 2), 4);  // Soldano: volume on parameter 4
    EXPECT_EQ(targetOf(19, 2), 4); // Mesa red
    EXPECT_EQ(targetOf(6, 5), 1);  // Rockerverb clean: bass 0, treble 1
    EXPECT_EQ(targetOf(6, 4), -1);
    EXPECT_EQ(targetOf(10, 5), 0); // Precision Drive: treble 0, volume 1
    EXPECT_EQ(targetOf(10, 2), 1);
    EXPECT_EQ(targetOf(21, 5), 0); // Klon: treble only
    EXPECT_EQ(targetOf(21, 3), -1);
    EXPECT_EQ(targetOf(21, 2), -1);
    EXPECT_EQ(targetOf(22, 2), 2);
    // A slot past the end must give an empty list instead of reading beyond the table.
    EXPECT_EQ(targetOf(24, 3), -1); // beyond the slots
    // The volume flag and the binding of knob 2 have to agree for each slot. If they did not, the
    // player would apply the volume twice or not at all.
    for (int slot = 0; slot < Table::numSlots; ++slot)
        EXPECT_EQ(Table::slotHasVolume(slot), targetOf(slot, 2) >= 0) << "slot " << slot;
}

} // namespace
