/*
 * Pins the tables that translate tone stack and trace type names between the trace, the signal
 * chain and the preview player. The checks cover known names, the fallbacks for unknown ones, the
 * uniqueness of table rows, and which gear fields each trace type carries. Lookups return a usable
 * default instead of failing, so a changed table or fallback shows up here and not as an error at
 * run time.
 */
#include "neural_tracer/identifiers/TracerIds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

namespace Ids = Ferrox::TracerIds;

TEST(TracerIdsTest, ToneStackLookupsAndTranslations)
{
    const auto& ts9 = Ids::findTonestackModel("TonestackModelIbanezTS9");
    EXPECT_EQ(ts9.index, 20);
    EXPECT_EQ(ts9.displayName, "TS9");
    EXPECT_EQ(ts9.kind, 1);
    EXPECT_EQ(Ids::toPlayerTonestackId("TonestackModelIbanezTS9"), "MaxonOD808");
    EXPECT_EQ(Ids::toChainTonestackId("TonestackModelIbanezTS9"), "NeuralTracerTonestackModelMaxonOD808");

    // A made-up name, a lower-case spelling and an empty string all give the generic amp row at
    // index 0, while the chain and player identifiers fall back to JCM800.
    for (const char* unknown : { "TonestackModelNothing", "tonestackmodeljcm800", "" })
    {
        const auto& row = Ids::findTonestackModel(unknown);
        EXPECT_EQ(row.traceValue, "TonestackModelGenericAmp") << unknown;
        EXPECT_EQ(row.displayName, "Generic Amp");
        EXPECT_EQ(row.index, 0);
        EXPECT_EQ(row.kind, 0);
        EXPECT_EQ(row.toneControls, 2);
        EXPECT_EQ(Ids::toChainTonestackId(unknown), "NeuralTracerTonestackModelJCM800");
        EXPECT_EQ(Ids::toPlayerTonestackId(unknown), "MarshallJCM800");
    }
    // The generic amp row has no identifiers of its own and takes the defaults too.
    EXPECT_EQ(Ids::toPlayerTonestackId("TonestackModelGenericAmp"), "MarshallJCM800");

    EXPECT_EQ(Ids::findTonestackModel("TonestackModelOrangeRockerverbClean").toneControls, 1);
    EXPECT_EQ(Ids::toPlayerTonestackId("TonestackModelMesaTripleCrown"), "MesaBoogieTripleCrown");
    EXPECT_EQ(Ids::chainToPlayerTonestackId("NeuralTracerTonestackModelJCM800"), "MarshallJCM800");
    // The fallback differs by direction: an unknown chain identifier gives VoxAC30, an unknown
    // trace value MarshallJCM800.
    EXPECT_EQ(Ids::chainToPlayerTonestackId("NeuralTracerTonestackModelUnknown"), "VoxAC30");
}

TEST(TracerIdsTest, ToneStackTableHasUniqueValuesAndIndices)
{
    std::set<juce::String> values;
    std::set<int> indices;
    for (const auto& row : Ids::getTonestackModels())
    {
        values.insert(row.traceValue);
        indices.insert(row.index);
        // Compares addresses, so the lookup must return the table's own row and not a copy. Two
        // rows sharing a trace value would fail here too, as the lookup can return only one of
        // them.
        EXPECT_EQ(&Ids::findTonestackModel(row.traceValue), &row) << row.traceValue;
    }
    EXPECT_EQ(values.size(), 33u);
    EXPECT_EQ(indices.size(), 33u);
    // Duplicates would shrink the sets. With 33 distinct indices and a highest of 32, the
    // numbering runs from 0 to 32 without gaps, provided none is negative.
    EXPECT_EQ(*indices.rbegin(), 32);
}

TEST(TracerIdsTest, GearFieldsCarriedByEachTraceType)
{
    struct Row
    {
        const char* type;
        bool amplifier, cabinet, stomp;
    };
    // Merged types carry the same fields as their plain forms. Matching is case-sensitive, so
    // "amp" carries nothing, like the empty type.
    const Row rows[] = {
        { "Amp", true, false, false },
        { "Merged Amp", true, false, false },
        { "Amp + Cab", true, true, false },
        { "Merged Amp + Cab", true, true, false },
        { "Stomp", false, false, true },
        { "Stomp + Amp", true, false, true },
        { "Merged Stomp + Amp", true, false, true },
        { "Stomp + Amp + Cab", true, true, true },
        { "Merged Stomp + Amp + Cab", true, true, true },
        { "amp", false, false, false },
        { "", false, false, false },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(Ids::traceTypeCarriesField(row.type, "Amplifier"), row.amplifier) << row.type;
        EXPECT_EQ(Ids::traceTypeCarriesField(row.type, "Cabinet"), row.cabinet) << row.type;
        // There is no microphone column because a microphone goes with the cabinet.
        EXPECT_EQ(Ids::traceTypeCarriesField(row.type, "Microphone"), row.cabinet) << row.type;
        EXPECT_EQ(Ids::traceTypeCarriesField(row.type, "Stomp"), row.stomp) << row.type;
        EXPECT_FALSE(Ids::traceTypeCarriesField(row.type, "Notes")) << row.type;
    }
}

TEST(TracerIdsTest, StepsTypesAndGlobalParameters)
{
    EXPECT_EQ(Ids::getSingleTraceSteps().joinIntoString(","), "Welcome,Type,Setup,Tracing,Settings,Save");
    EXPECT_EQ(Ids::getBatchSteps().joinIntoString(","), "Welcome,Setup,Tracing");
    EXPECT_EQ(Ids::getEditSteps().joinIntoString(","), "Type,Settings,Info");
    EXPECT_EQ(Ids::getSingleTracingButtonTexts().restart, "Restart Tracing");
    EXPECT_EQ(Ids::chainTraceTypeFor("Stomp + Amp + Cab"), Ids::Chain::StompAmpCab);
    // Merged types have no chain trace type, and the lookup says so with an empty string.
    EXPECT_TRUE(Ids::chainTraceTypeFor("Merged Amp").isNullOrEmpty());
    EXPECT_EQ(Ids::Trace::DefaultTonestackModel, "TonestackModelGenericAmp");

    // Checked at compile time, so isGlobalParameter has to stay constexpr.
    static_assert(Ids::isGlobalParameter(104) && Ids::isGlobalParameter(0) && !Ids::isGlobalParameter(3));
    EXPECT_EQ(Ids::globalParameters.size(), 11u);
}

} // namespace
