/*
 * Pins down the texts shown for parameter values, the tempo division labels and the adapter that
 * turns a JUCE formatter into a Ferrox one. A table runs the formatters on values at and around
 * their limits. The label tests check the order of the array, which the tempo formatter's rows
 * also rely on, and that all threads get the same one. The last tests cover what the adapter
 * copies and when it throws.
 */
#include "processor/ParameterValueTexts.h"
#include "processor/TempoDivisionNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <latch>
#include <thread>
#include <vector>

namespace
{
struct TextCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    ParameterValueTexts::Formatter formatter;
    float value;
    const char* expected;
};

class ParameterValueTextsTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(ParameterValueTextsTest, FormatsTheValue)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.formatter(c.value, 8), juce::String(c.expected));
    // The maximum length is not a limit on the text.
    EXPECT_EQ(c.formatter(c.value, 1), juce::String(c.expected));
}

using namespace ParameterValueTexts;

// The gate compares the value before rounding: -91.96 prints as "-92.0 dB", yet only -92 and below
// are "OFF". Tempo ties go to the even index, 10.5 to 10 and 11.5 to 12. NaN needs its own answer
// because converting it to an integer is undefined.
INSTANTIATE_TEST_SUITE_P(
    Formatters, ParameterValueTextsTest,
    testing::Values(TextCase { "OnOffBelowHalf", onOff, 0.49f, "Off" }, TextCase { "OnOffAtHalf", onOff, 0.5f, "On" },
                    TextCase { "PositionPre", position, 0.0f, "Pre" },
                    TextCase { "PositionPost", position, 1.0f, "Post" },
                    TextCase { "GateAtMinusNinetyTwoIsOff", gateThreshold, -92.0f, "OFF" },
                    TextCase { "GateJustAboveRoundsToOneDecimal", gateThreshold, -91.96f, "-92.0 dB" },
                    TextCase { "GateTypical", gateThreshold, -40.26f, "-40.3 dB" },
                    TextCase { "GateFarBelow", gateThreshold, -120.0f, "OFF" },
                    TextCase { "OctaverCont", octaverMode, 0.2f, "Cont" },
                    TextCase { "OctaverStep", octaverMode, 0.7f, "Step" },
                    TextCase { "WahBypass", wahMode, 0.0f, "Bypass" }, TextCase { "WahAuto", wahMode, 0.5f, "Auto" },
                    TextCase { "TempoRoundsDown", tempoDivision, 10.4f, "1/4" },
                    TextCase { "TempoTieToEvenDown", tempoDivision, 10.5f, "1/4" },
                    TextCase { "TempoTieToEvenUp", tempoDivision, 11.5f, "1/2 T" },
                    TextCase { "TempoFirst", tempoDivision, 0.0f, "1/32 T" },
                    TextCase { "TempoLast", tempoDivision, 20.0f, "2 D" },
                    TextCase { "TempoBelowRangeNamesFirst", tempoDivision, -3.0f, "1/32 T" },
                    TextCase { "TempoBeyondRangeNamesLast", tempoDivision, 57.0f, "2 D" },
                    TextCase { "TempoNaNNamesFirst", tempoDivision, std::numeric_limits<float>::quiet_NaN(), "1/32 T" },
                    TextCase { "ShimmerOne", shimmerMode, 0.1f, "1" },
                    TextCase { "ShimmerBoth", shimmerMode, 0.9f, "1+2" }),
    [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

TEST(TempoDivisionNamesTest, TwentyOneLabelsInTableOrder)
{
    const auto& names = getTempoDivisionNames();
    ASSERT_EQ(names.size(), numTempoDivisions);
    EXPECT_EQ(names[0], "1/32 T");
    EXPECT_EQ(names[10], "1/4");
    EXPECT_EQ(names[12], "1/2 T");
    EXPECT_EQ(names[15], "1 T");
    EXPECT_EQ(names[20], "2 D");
}

TEST(TempoDivisionNamesTest, ConcurrentFirstCallsShareOneArray)
{
    constexpr int numThreads = 8;
    // Each thread writes only its own element and the vector never grows, so no lock is needed;
    // the joins come before the reading.
    std::vector<const juce::StringArray*> seen(numThreads, nullptr);
    std::latch start(numThreads);
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                // Holds the threads until all eight have arrived, so that their calls fall
                // together.
                start.arrive_and_wait();
                seen[std::size_t(i)] = &getTempoDivisionNames();
            });

    for (auto& t : threads)
        t.join();

    for (const auto* names : seen)
        EXPECT_EQ(names, &getTempoDivisionNames());
}

TEST(FerroxFormatterTest, ConvertsTheWrappedTextAndCopiesTheWrappedFunction)
{
    int calls = 0;
    auto adapter = toFerroxFormatter(
        [&calls](float value, int)
        {
            ++calls;
            return juce::String(value, 2) + " \xc3\xa9"; // a non-ASCII character survives the conversion
        });

    const auto copy = adapter;
    // Emptying the original shows that the copy holds a function of its own. The counter is
    // captured by reference and still counts the copy's call.
    adapter = nullptr;

    EXPECT_EQ(copy(1.5f, 4), Ferrox::String("1.50 \xc3\xa9"));
    EXPECT_EQ(calls, 1);
}

TEST(FerroxFormatterTest, EmptyWrappedFunctionThrowsBadFunctionCall)
{
    // An empty formatter can be wrapped; the exception comes only with the call.
    const auto adapter = toFerroxFormatter(Formatter {});
    EXPECT_THROW((void)adapter(0.0f, 0), std::bad_function_call);
}
} // namespace
