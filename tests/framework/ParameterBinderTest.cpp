/*
 * Tests a two-way map between source and target indices, with a second, separate map for names.
 * Each bind() must keep both directions in step, so a source has one target and a target one
 * source. Lookups that find nothing return a fallback.
 */
#include "framework/ParameterBinder.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using Ferrox::ParameterBinder;
using Ferrox::String;

TEST(ParameterBinderTest, LooksUpIndicesBothWays)
{
    ParameterBinder binder;
    binder.bind(3, 1);
    binder.bind(4, 2);
    binder.bind(151, 10);
    EXPECT_EQ(binder.getTargetIndex(3), 1);
    EXPECT_EQ(binder.getSourceIndex(2), 4);
    EXPECT_EQ(binder.getTargetIndex(151, -1), 10);
    EXPECT_EQ(binder.getTargetIndex(5, -1), -1);
    EXPECT_EQ(binder.getTargetIndex(5), -1);
    EXPECT_EQ(binder.getSourceIndex(7), -1);
    EXPECT_TRUE(binder.containsSourceIndex(4));
    // 4 is bound as a source only; the two directions have separate keys.
    EXPECT_FALSE(binder.containsTargetIndex(4));
    EXPECT_EQ(binder.getNumIndexBindings(), 3);
}

TEST(ParameterBinderTest, RebindingKeepsBothDirectionsOneToOne)
{
    ParameterBinder binder;
    binder.bind(3, 1);
    binder.bind(3, 7);
    EXPECT_EQ(binder.getTargetIndex(3), 7);
    EXPECT_EQ(binder.getSourceIndex(7), 3);
    EXPECT_FALSE(binder.containsTargetIndex(1)) << "1 is no longer bound to anything";

    // Target 7 already belongs to source 3. Binding it to 5 drops that pair, so the count stays at
    // 1.
    binder.bind(5, 7);
    EXPECT_EQ(binder.getSourceIndex(7), 5);
    EXPECT_FALSE(binder.containsSourceIndex(3)) << "target 7 moved to source 5";
    EXPECT_EQ(binder.getNumIndexBindings(), 1);
}

TEST(ParameterBinderTest, UnbindsOnlyAPairThatIsBound)
{
    ParameterBinder binder;
    binder.bind(3, 1);
    binder.bind(4, 2);
    // Both indices are bound, but not to each other, so neither pair may be touched.
    binder.unbind(3, 2);
    EXPECT_EQ(binder.getTargetIndex(3), 1);
    EXPECT_EQ(binder.getSourceIndex(2), 4);

    binder.unbind(3, 1);
    EXPECT_FALSE(binder.containsSourceIndex(3));
    EXPECT_FALSE(binder.containsTargetIndex(1));
    EXPECT_EQ(binder.getNumIndexBindings(), 1);
}

// -1 is the default answer for "not found", but negative numbers are still valid keys, and -5 to 5
// and 5 to -5 can exist side by side.
TEST(ParameterBinderTest, NegativeAndExtremeIndicesAreOrdinaryKeys)
{
    ParameterBinder binder;
    binder.bind(-5, 5);
    binder.bind(5, -5);
    binder.bind(INT_MIN, 0);
    EXPECT_EQ(binder.getTargetIndex(-5), 5);
    EXPECT_EQ(binder.getTargetIndex(5), -5);
    EXPECT_EQ(binder.getSourceIndex(0), INT_MIN);
}

TEST(ParameterBinderTest, NameBindingsAreIndependentOfIndexBindings)
{
    ParameterBinder binder;
    binder.bind(3, 1);
    binder.bind(String("Amp Gain"), String("Gain"));
    binder.bind(String("Amp Bass"), String("Bass"));
    EXPECT_EQ(binder.getNumIndexBindings(), 1);
    EXPECT_EQ(binder.getNumNameBindings(), 2);

    EXPECT_EQ(binder.getTargetName("Amp Gain"), String("Gain"));
    EXPECT_EQ(binder.getSourceName("Bass"), String("Amp Bass"));
    const String fallback("none");
    // Compares addresses: the fallback is returned by reference, not copied, so it must outlive
    // the use of the result.
    EXPECT_EQ(&binder.getTargetName("Amp Treble", fallback), &fallback);
    EXPECT_TRUE(binder.getTargetName("amp gain").isEmpty()) << "names compare exactly";
    EXPECT_FALSE(binder.containsSourceName(String()));

    binder.bind(String(), String("Gain"));
    EXPECT_EQ(binder.getNumNameBindings(), 2) << "a null name is no key";
    binder.unbind(String("Amp Gain"), String("Gain"));
    EXPECT_FALSE(binder.containsTargetName("Gain"));
    EXPECT_EQ(binder.getNumNameBindings(), 1);
}
} // namespace
