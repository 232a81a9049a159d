/*
 * Sends single blocks through ProcessorSignalChain for three routings, each with preview on and
 * off, and checks the result. The shared fixture prepares the chain, and its run() fills the
 * buffer, describes the block and returns what process() reports. One suite feeds in a NaN and
 * expects a report and finite output; the other takes the paths that end in mono and compares the
 * channels and their published levels.
 */
#include "processor/ProcessorSignalChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
constexpr int blockSize = 128;

struct PathCase
{
    const char* name;
    int routing;
    bool preview;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the struct's raw bytes.
void PrintTo(const PathCase& row, std::ostream* os)
{
    *os << row.name;
}

class ProcessorSignalChainPaths : public testing::TestWithParam<PathCase>
{
protected:
    // GoogleTest builds a new fixture for each case, so a chain is never shared between cases. The
    // block size prepared here matches the one run() passes.
    void SetUp() override
    {
        chain.configure();
        chain.prepareSampleRate(48000.0f);
        chain.prepareBlockSize(blockSize);
        chain.reset();
    }

    /** One block of a quiet sine on both channels (the right one an octave up), with `poison` at left[10]. */
    bool run(juce::AudioBuffer<float>& buffer, float poison)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample(0, i, 0.1f * std::sin(0.05f * float(i)));
            buffer.setSample(1, i, 0.1f * std::sin(0.1f * float(i)));
        }
        buffer.setSample(0, 10, poison);
        ProcessorSignalChain::Block block;
        block.numSamples = blockSize;
        block.outputs = 2;
        block.hostOutputs = 2;
        block.routing = GetParam().routing;
        block.preview = GetParam().preview;
        return chain.process(buffer, block);
    }

    ProcessorSignalChain chain;
};

TEST_P(ProcessorSignalChainPaths, ReportsANonFiniteInputOnceAndLeavesFiniteOutput)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    EXPECT_TRUE(run(buffer, std::numeric_limits<float>::quiet_NaN()));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << "channel " << c << ", sample " << i;

    // run() refills both channels, so a report from this second block would come from the chain
    // and not from samples left in the buffer.
    chain.reset();
    EXPECT_FALSE(run(buffer, 0.0f));
}

/** The paths that end in the mono output stage. */
class ProcessorSignalChainMonoOutput : public ProcessorSignalChainPaths
{
};

TEST_P(ProcessorSignalChainMonoOutput, CopiesLeftIntoRightAndTheRightMetersFollow)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    (void)run(buffer, 0.0f);
    // The inputs differ, so equality shows a real copy: at sample 20 the left input is 0.1 *
    // sin(1.0), about 0.084, and the right 0.1 * sin(2.0), about 0.091.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i)) << "sample " << i;
    chain.publishLevels();
    EXPECT_EQ(chain.getOutputLevel(1), chain.getOutputLevel(0));
    // The right input was a sine, yet its level must read exactly zero on these paths.
    EXPECT_EQ(chain.getInputLevel(1), 0.0f);
}

std::string rowName(const testing::TestParamInfo<PathCase>& row)
{
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Routings, ProcessorSignalChainPaths,
                         testing::Values(PathCase { "Mono", ProcessorSignalChain::monoRouting, false },
                                         PathCase { "MonoPreview", ProcessorSignalChain::monoRouting, true },
                                         PathCase { "MonoToStereo", ProcessorSignalChain::monoToStereoRouting, false },
                                         PathCase { "MonoToStereoPreview", ProcessorSignalChain::monoToStereoRouting,
                                                    true },
                                         PathCase { "Stereo", ProcessorSignalChain::stereoRouting, false },
                                         PathCase { "StereoPreview", ProcessorSignalChain::stereoRouting, true }),
                         rowName);

// A derived fixture is a suite of its own and does not inherit the six rows above. MonoToStereo
// appears here only with preview on.
INSTANTIATE_TEST_SUITE_P(Routings, ProcessorSignalChainMonoOutput,
                         testing::Values(PathCase { "Mono", ProcessorSignalChain::monoRouting, false },
                                         PathCase { "MonoPreview", ProcessorSignalChain::monoRouting, true },
                                         PathCase { "MonoToStereoPreview", ProcessorSignalChain::monoToStereoRouting,
                                                    true }),
                         rowName);
} // namespace
