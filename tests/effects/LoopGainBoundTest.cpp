/*
 * Drives effects with internal feedback at the ends of their parameter ranges and checks that the
 * output stays bounded and, for most rows, dies away once the input stops. A table row holds a
 * builder for the effect, the parameter values to set, an optional model and the kind and length
 * of the signal. The one parameterised test builds the effect, sets it up, plays one second of
 * sound followed by silence, and measures the peak of the whole run and of its last half second.
 * Adding a case takes only a new row.
 */
#include "effects/delay/LabDelay.h"
#include "effects/doubler/GuitarDoubler.h"
#include "effects/modulation/LabChorus.h"
#include "effects/modulation/LabTremolo.h"
#include "effects/multimode/MultimodeChorus.h"
#include "effects/multimode/MultimodeDelay.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/SpaceReverbV1.h"
#include "models/modulation/Chorus.h"
#include "models/modulation/Flanger.h"
#include "models/modulation/Phaser.h"
#include "models/modulation/Tremolo.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
using namespace Ferrox;
using Effect = ProgrammableSpecializedAudioProcessor<double>;

// The builders pass this rate to the constructors and the test uses it to turn seconds into
// samples. No sample rate is set later, so both have to use the same constant.
constexpr float rate = 48000.0f;
constexpr int blockSize = 512;

// Returns a builder rather than an effect, so the static table holds only recipes and an effect is
// constructed when its test runs. The rate goes in as the last constructor argument: the LabDelay
// rows with 1.0 and 2000.0 call LabDelay("Effect", 1.0, 2000.0, 48000).
template <typename T, typename... Args>
std::function<std::unique_ptr<Effect>()> make(Args... args)
{
    // Captures by value because the builder is called long after this function and its arguments
    // are gone.
    return [=] { return std::make_unique<T>(String("Effect"), args..., rate); };
}

// Every parameter starts at the top of its range; `ends` then moves named ones to the other end (or to a
// mode the row is about). A tone at the comb's first peak or a full-scale noise burst runs for 1 s.
struct LoopRow
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    std::function<std::unique_ptr<Effect>()> build;
    // Pairs of a parameter's exact name and a normalised value. The value is not always an end of
    // the range: the resonant rows put their filter frequencies near 0.6 so that the peaks fall
    // together.
    std::vector<std::pair<const char*, float>> ends;
    // Value for the "Model" metadata; null leaves the effect's model alone.
    const char* model = nullptr;
    double toneHz = 0.0; // 0: noise
    // Silence after the sound, in seconds. The last half second of it is measured, so 3.0 gives
    // the effect 2.5 s to fall below the limit; the reverb rows use 12 s for their longer decay.
    double tailSeconds = 3.0;
    // With false, only the parameters in `ends` leave their defaults.
    bool allAtTop = true;  // false: from the defaults, for engines whose in-loop filters would shut the loop
    // At 0.95 a repeat loses about 0.45 dB, so 60 dB takes some 135 repeats, or about 270 s with 2
    // s between them.
    bool checkTail = true; // false: 2 s repeats at 0.95 need minutes to fall by 60 dB; the peak alone
};

// Looks a parameter up by its exact name and returns the first match, or -1 when there is none.
// The caller asserts on that, so a renamed parameter fails its rows instead of leaving them to run
// with a setting missing.
int indexOf(const Effect& effect, const char* name)
{
    for (int i = 0; i < effect.getNumParameters(); ++i)
        if (effect.getParameter(i)->name == String(name))
            return i;
    return -1;
}

class RecirculatingEffectTest : public ::testing::TestWithParam<LoopRow>
{
};

TEST_P(RecirculatingEffectTest, LoudInputAtTheRangeEndsStaysBoundedAndDecays)
{
    const auto& row = GetParam();
    auto effect = row.build();
    effect->setMaximumBlockSize(blockSize);
    // The row's flag is part of the loop condition, so with false no parameter is touched here.
    for (int i = 0; row.allAtTop && i < effect->getNumParameters(); ++i)
        ASSERT_TRUE(effect->setParameterValue(i, 1.0f)) << i;
    // Has to come after the loop above, which would otherwise push these values back to the top.
    for (const auto& [name, value] : row.ends)
    {
        const int index = indexOf(*effect, name);
        ASSERT_GE(index, 0) << name;
        ASSERT_TRUE(effect->setParameterValue(index, value)) << name;
    }
    // The model is chosen last, when the parameters already hold the row's values.
    if (row.model != nullptr)
    {
        ASSERT_TRUE(effect->setMetadata("Model", Variant(row.model)).ok);
    }

    // One second is many trips round a short loop: at 1 ms it makes about 1000 passes, and a gain
    // of only 1.01 a pass would grow some 20000 times unless something limits it. Slight excess
    // gain therefore shows up in the peak.
    const int loud = int(rate);
    const int total = loud + int(row.tailSeconds * rate);
    // Starts at zero throughout, so what follows the loud part is silence without further work.
    std::vector<double> x(std::size_t(total), 0.0);
    // The fixed seed makes a noise row play the same samples on each run, so a failure can be
    // repeated.
    juce::Random random(64);
    for (int n = 0; n < loud; ++n)
        x[std::size_t(n)] = row.toneHz > 0.0 ? std::sin(2.0 * std::numbers::pi * row.toneHz * n / rate)
                                             : 2.0 * random.nextDouble() - 1.0;

    // Mono effects are run through process and leave the right buffer at zero; the measurement
    // below then ignores it.
    const bool stereo = effect->getNumOutputChannels() == 2;
    std::vector<double> left(x.size()), right(x.size());
    for (int n = 0; n < total; n += blockSize)
    {
        // Keeps the last block inside the buffers: a 13 s row has 624000 samples, which is 1218
        // blocks of 512 and one of 384.
        const int count = std::min(blockSize, total - n);
        const auto at = std::size_t(n);
        if (stereo)
            effect->processMonoToStereo(x.data() + at, left.data() + at, right.data() + at, count);
        else
            effect->process(x.data() + at, left.data() + at, count);
    }

    double peak = 0.0, tail = 0.0;
    // 24000 samples before the end. With 3 s of tail the run has 192000 samples, and this window
    // starts at 168000, well after the input stopped at 48000.
    const int tailStart = total - int(rate / 2);
    for (int n = 0; n < total; ++n)
    {
        // Takes the louder side, so one runaway channel is enough to fail.
        const double m = std::max(std::abs(left[std::size_t(n)]), stereo ? std::abs(right[std::size_t(n)]) : 0.0);
        peak = std::max(peak, m);
        if (n >= tailStart)
            tail = std::max(tail, m);
    }
    RecordProperty("peak", std::to_string(peak));
    // The input peaks at about 1, so the limit allows a gain of 20 log10(15.85) = 24 dB. That
    // leaves room for resonance and summed repeats but not for a loop that keeps growing.
    EXPECT_LT(peak, 15.85) << "+24 dBFS";
    if (row.checkTail)
    {
        // 0.001 is 60 dB below full scale. A loop that settles into a steady oscillation can pass
        // the peak check, but it fails here unless it is quieter than that.
        EXPECT_LT(tail, 1.0e-3) << "the last half second, " << row.tailSeconds - 0.5 << " s after the input stopped";
    }
}

// The reverbs have no freeze setting: their longest decay is the top of "Time" or of the decay knobs.
const LoopRow loopRows[] = {
    { "MultiReverbLongPlate", make<MultiReverb>(), { { "Algorithm", 0.0f } }, nullptr, 0.0, 12.0 },
    { "MultiReverbPlate", make<MultiReverb>(), { { "Algorithm", 0.5f } }, nullptr, 0.0, 12.0 },
    { "MultiReverbHall", make<MultiReverb>(), {}, nullptr, 0.0, 12.0 },
    { "MultiReverbHallShortestTime", make<MultiReverb>(), { { "Time", 0.0f } }, nullptr, 0.0, 12.0 },
    { "SpaceReverb", make<SpaceReverbV1>(), {}, nullptr, 0.0, 12.0 },
    { "SpaceReverbShimmer", make<SpaceReverbV1>(), { { "Shim. Mode", 0.0f } }, nullptr, 0.0, 12.0 },
    { "LabDelayLongest",
      make<LabDelay>(1.0, 2000.0),
      { { "Delay Time", 1.0f },
        { "Feedback", 1.0f },
        { "Cross Feedback Left to Right", 1.0f },
        { "Cross Feedback Right to Left", 1.0f },
        { "Wet Level", 1.0f } },
      nullptr,
      0.0,
      6.0,
      false,
      false },
    { "LabDelayShortest",
      make<LabDelay>(1.0, 2000.0),
      { { "Delay Time", 0.0f },
        { "Delay Time Right", 0.0f },
        { "Feedback", 1.0f },
        { "Cross Feedback Left to Right", 1.0f },
        { "Cross Feedback Right to Left", 1.0f },
        { "Wet Level", 1.0f } },
      nullptr,
      500.0,
      4.0,
      false },
    { "LabDelayNoCross",
      make<LabDelay>(1.0, 2000.0),
      { { "Delay Time", 0.0f }, { "Delay Time Right", 0.0f }, { "Feedback", 1.0f } },
      nullptr,
      500.0,
      4.0,
      false },
    { "LabDelayResonantPeaks",
      make<LabDelay>(1.0, 2000.0),
      { { "Delay Time", 0.0f },
        { "Delay Time Right", 0.0f },
        { "Feedback", 1.0f },
        { "Cross Feedback Left to Right", 1.0f },
        { "Cross Feedback Right to Left", 1.0f },
        { "HPF Frequency", 0.0f },
        { "LPF Frequency", 1.0f },
        { "Peak1 Gain", 1.0f },
        { "Peak1 Frequency", 0.6f },
        { "Peak1 Q", 1.0f },
        { "Peak2 Gain", 1.0f },
        { "Peak2 Frequency", 0.6f },
        { "Peak2 Q", 1.0f },
        { "Clipper Drive", 0.0f },
        { "Wet Level", 1.0f } },
      nullptr,
      0.0,
      4.0,
      false },
    { "MultimodeDelayAnalog", make<MultimodeDelay>(), {}, "Analog", 0.0, 8.0 },
    { "MultimodeDelaySlapBack", make<MultimodeDelay>(), { { "Time", 0.0f } }, "SlapBack", 0.0, 8.0 },
    { "MultimodeDelayCassette", make<MultimodeDelay>(), {}, "Cassette", 0.0, 8.0 },
    { "MultimodeDelayEcho", make<MultimodeDelay>(), { { "Time", 0.0f } }, "50s Echo", 0.0, 8.0 },
    { "LabChorusPositiveFeedback",
      make<LabChorus>(),
      { { "A Excursion", 0.0f },
        { "B Excursion", 0.0f },
        { "A Feedback", 1.0f },
        { "B Feedback", 1.0f },
        { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "LabChorusNegativeFeedback",
      make<LabChorus>(),
      { { "A Excursion", 0.0f },
        { "B Excursion", 0.0f },
        { "A Feedback", 0.0f },
        { "B Feedback", 0.0f },
        { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "MultimodeChorusEnsemble", make<MultimodeChorus>(), {}, "Ensamble", 0.0, 3.0 },
    { "MultimodeChorusJuno", make<MultimodeChorus>(), {}, "Juno", 0.0, 3.0 },
    { "MultimodeChorusSpring", make<MultimodeChorus>(), {}, "Spring", 0.0, 3.0 },
    { "MultimodeChorusPhaser", make<MultimodeChorus>(), {}, "Phaser Chorus", 0.0, 3.0 },
    { "LabTremoloPositiveFeedback",
      make<LabTremolo>(),
      { { "A Depth", 0.0f }, { "B Depth", 0.0f }, { "A Feedback", 1.0f }, { "B Feedback", 1.0f }, { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "LabTremoloNegativeFeedback",
      make<LabTremolo>(),
      { { "A Depth", 0.0f }, { "B Depth", 0.0f }, { "A Feedback", 0.0f }, { "B Feedback", 0.0f }, { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    // The in-loop filters at their most resonant, boosting together, with the clipper's widest ceiling.
    { "LabTremoloResonantPeaksPositive",
      make<LabTremolo>(),
      { { "A Depth", 0.0f },
        { "B Depth", 0.0f },
        { "A Feedback", 1.0f },
        { "B Feedback", 1.0f },
        { "Clipper Drive", 0.0f },
        { "Filter 1 Type", 0.5f },
        { "Filter 1 Gain", 1.0f },
        { "Filter 1 Q", 1.0f },
        { "Filter 1 Freq", 0.6f },
        { "Filter 2 Type", 0.5f },
        { "Filter 2 Gain", 1.0f },
        { "Filter 2 Q", 1.0f },
        { "Filter 2 Freq", 0.6f },
        { "Filter 3 Type", 0.5f },
        { "Filter 3 Gain", 1.0f },
        { "Filter 3 Q", 1.0f },
        { "Filter 3 Freq", 0.6f },
        { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "LabTremoloResonantPeaksNegative",
      make<LabTremolo>(),
      { { "A Depth", 0.0f },
        { "B Depth", 0.0f },
        { "A Feedback", 0.0f },
        { "B Feedback", 0.0f },
        { "Clipper Drive", 0.0f },
        { "Filter 1 Type", 0.5f },
        { "Filter 1 Gain", 1.0f },
        { "Filter 1 Q", 1.0f },
        { "Filter 1 Freq", 0.6f },
        { "Filter 2 Type", 0.5f },
        { "Filter 2 Gain", 1.0f },
        { "Filter 2 Q", 1.0f },
        { "Filter 2 Freq", 0.6f },
        { "Filter 3 Type", 0.5f },
        { "Filter 3 Gain", 1.0f },
        { "Filter 3 Q", 1.0f },
        { "Filter 3 Freq", 0.6f },
        { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "LabTremoloResonantPassesAndShelves",
      make<LabTremolo>(),
      { { "A Depth", 0.0f },
        { "B Depth", 0.0f },
        { "A Feedback", 1.0f },
        { "B Feedback", 1.0f },
        { "Clipper Drive", 0.0f },
        { "Clipper Knee", 1.0f },
        { "Filter 1 Type", 1.0f },
        { "Filter 1 Q", 1.0f },
        { "Filter 1 Freq", 0.6f },
        { "Filter 2 Type", 0.2f },
        { "Filter 2 Gain", 1.0f },
        { "Filter 2 Q", 1.0f },
        { "Filter 2 Freq", 0.7f },
        { "Filter 3 Type", 0.6f },
        { "Filter 3 Gain", 1.0f },
        { "Filter 3 Q", 1.0f },
        { "Filter 3 Freq", 0.5f },
        { "Wet", 1.0f } },
      nullptr,
      0.0,
      3.0,
      false },
    { "MultimodeTremoloPump", make<MultimodeTremolo>(), {}, "Pump", 0.0, 3.0 },
    { "MultimodeTremoloVintage", make<MultimodeTremolo>(), {}, "Vintage", 0.0, 3.0 },
    { "MultimodeTremoloVowel", make<MultimodeTremolo>(), {}, "Vowel", 0.0, 3.0 },
    { "MultimodeTremoloDoppler", make<MultimodeTremolo>(), {}, "Doppler", 0.0, 3.0 },
    { "Chorus", make<Chorus>(), {}, nullptr, 0.0, 3.0 },
    { "Flanger", make<Flanger>(), {}, nullptr, 100.0, 3.0 },
    { "FlangerShortestDelay", make<Flanger>(), { { "Delay", 0.0f }, { "Depth", 0.0f } }, nullptr, 10000.0, 3.0 },
    { "Phaser", make<Phaser>(), {}, nullptr, 0.0, 3.0 },
    { "Tremolo", make<Tremolo>(), {}, nullptr, 0.0, 3.0 },
    { "Doubler", make<GuitarDoubler>(), {}, nullptr, 0.0, 3.0 },
};

// Each row becomes a test of its own, named by rowName, so one effect can be run or fail alone.
// For LabChorus and LabTremolo the table covers both ends of the feedback range, as 0 is full
// negative feedback there and a loop can build up at other frequencies when the sign flips.
INSTANTIATE_TEST_SUITE_P(AtTheRangeEnds, RecirculatingEffectTest, ::testing::ValuesIn(loopRows), rowName);
} // namespace
