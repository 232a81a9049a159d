/*
 * Runs audio processing on the test's main thread while a second thread keeps replacing impulse
 * responses or parameters. Since the interleaving differs from run to run, the loops check only
 * what must hold for any timing: a known gain or a finite sample. Two of the tests then join the
 * writer and process one more block, which must show exactly the last value written.
 */
#include "dsp/cabinet/IRCabinetProcessor.h"
#include "dsp/fft/ConvolverHandOver.h"
#include "dsp/processors/ProcessorCrossfader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;

// Gains published by the writer; every convolver is gain x unit impulse, padded so that building one takes
// a while.
constexpr int numGains = 8;
// Gives 0.1 to 0.8 and then starts again, so neighbouring loads always differ.
float gainFor(int i)
{
    return 0.1f * float(1 + i % numGains);
}

TEST(HandOverThreadTest, ImpulseResponsesReplacedWhileAudioRunsAreNeverSeenHalfBuilt)
{
    ConvolverHandOver<float> handOver;
    handOver.setBlockSize(64);
    std::atomic<bool> writerDone { false };
    constexpr int numLoads = 300;

    std::thread writer(
        [&]
        {
            std::vector<float> ir(4096, 0.0f);
            for (int i = 0; i < numLoads; ++i)
            {
                ir[0] = gainFor(i);
                handOver.loadImpulseResponse(ir.data(), int(ir.size()), 0.0f);
                if (i % 3 == 0)
                {
                    // The last pass has i = 299, which is not divisible by 3, so the final
                    // response is the one loaded above, with gain 0.1 * (1 + 299 % 8) = 0.4.
                    ir[0] = gainFor(i + 1); // a second replacement before the audio thread's next block
                    handOver.loadImpulseResponse(ir.data(), int(ir.size()), 0.0f);
                }
            }
            writerDone = true;
        });

    std::vector<float> buffer(64);
    int blocks = 0;
    bool finished = false;
    while (!finished)
    {
        // The flag must be read before the pending state: once it is set no further load can come,
        // so nothing pending then means nothing left to arrive. In the opposite order a last load
        // could slip in between the two reads. The block below still runs once after this becomes
        // true.
        finished = writerDone.load() && !handOver.hasPending();
        std::fill(buffer.begin(), buffer.end(), 1.0f);
        handOver.process(buffer.data(), buffer.data(), 64);
        ++blocks;

        // A fresh convolver with a scaled unit impulse turns a constant input into a constant output.
        bool known = false;
        // The value 1.0 is accepted as well, which is the constant input passed on unchanged.
        for (int g = 0; g < numGains; ++g)
            known = known || std::abs(buffer[63] - gainFor(g)) < 1e-5f || std::abs(buffer[63] - 1.0f) < 1e-5f;
        ASSERT_TRUE(known) << "block " << blocks << " gave " << buffer[63];
    }
    writer.join();

    // Processing works in place, so the buffer holds the previous output and must be refilled
    // before the final check.
    std::fill(buffer.begin(), buffer.end(), 1.0f);
    handOver.process(buffer.data(), buffer.data(), 64);
    EXPECT_NEAR(buffer[0], gainFor(numLoads - 1), 1e-5f);
}

TEST(HandOverThreadTest, CabinetSettingsAndImpulseResponsesChangeWhileItProcesses)
{
    IRCabinetProcessor<float, 1> cabinet(44100.0f);
    cabinet.setMaximumBlockSize(128);
    cabinet.setDelayParameter(2, 1.0f);
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            std::vector<float> ir(2000, 0.0f);
            for (int i = 0; i < 100; ++i)
            {
                // The response is not cleared between passes, so taps add up to 100 of them, the
                // last at 99 * 7 = 693, well inside the 2000 samples.
                ir[size_t(i * 7)] = 0.5f;
                cabinet.loadImpulseResponse(ir.data(), int(ir.size()));
                cabinet.setDelayParameter(0, float(i % 20));
                cabinet.setBandLimits(10.0f + float(i), 1.0f, 20000.0f - float(i), 1.0f);
                cabinet.setResonanceAmount(float(i % 2));
                cabinet.setOutputGain(0.5f);
            }
            writerDone = true;
        });

    std::vector<float> buffer(128);
    while (!writerDone.load())
    {
        std::fill(buffer.begin(), buffer.end(), 0.1f);
        cabinet.process(buffer.data(), buffer.data(), 128);
        // The output depends on which settings have arrived by now, so no exact value can be
        // expected, only finite ones.
        for (float v : buffer)
            ASSERT_TRUE(std::isfinite(v));
    }
    writer.join();
}

struct Gain
{
    // With an input of 1 the output is the gain itself, so a sample shows directly which parameter
    // value was in use.
    float gain = 0.0f;
    float tick(float x) noexcept { return gain * x; }
    void clear() noexcept {}
    void copyFrom(const Gain&, bool) noexcept {}
    [[nodiscard]] float getParameter(int) const noexcept { return gain; }
    void setParameter(int, float value) noexcept { gain = value; }
};

TEST(HandOverThreadTest, CrossfaderChangesFromAnotherThreadArriveWithTheirNewestValue)
{
    ProcessorCrossfader<Gain, float> fader(std::make_unique<Gain>(), std::make_unique<Gain>(), 16, 0);
    fader.getParameterChange(0);
    std::atomic<bool> writerDone { false };

    std::thread writer(
        [&]
        {
            for (int i = 1; i <= 2000; ++i)
                fader.setParameter(0, float(i));
            writerDone = true;
        });

    std::vector<float> ones(32, 1.0f), out(32);
    // The loop goes on until the writer has finished, the running fade has ended and no newer
    // value waits; leaving earlier could catch an older value or a mix of two. Intermediate values
    // may be skipped, but the last may not.
    while (!writerDone.load() || fader.isFading() || fader.getParameterChange(0).hasPending())
        fader.process(ones.data(), out.data(), 32);
    writer.join();

    fader.process(ones.data(), out.data(), 32);
    // Whole numbers of this size are exact in a float, so the comparison needs no tolerance.
    EXPECT_EQ(out[31], 2000.0f);
}
} // namespace
