// The Tracer's reference recordings as the build lays them out in the shared data folder.
#include "core/AudioFile.h"
#include "neural_tracer/training/TrainingData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox;

const juce::File audioFolder = juce::File(BREVANT_SHARED_DATA_DIR).getChildFile("Audio");

TEST(ReferenceAudioTest, TheTracerToneTrainsAgainstItsOwnRecording)
{
    const auto tone = audioFolder.getChildFile("TracerTone.wav").getFullPathName();
    const auto data = loadTrainingData(tone, tone, segmentLengthForRate(48000.0), 48000.0);
    ASSERT_TRUE(data->report.ok) << data->report.message;
    EXPECT_EQ(data->report.referenceRate, 48000.0);
    // The onset search finds the marker click right after the half-second quiet lead.
    EXPECT_EQ(data->report.referenceOnset, 24000);
    EXPECT_EQ(data->report.offset, -7);
    ASSERT_TRUE(data->training.has_value() && data->validation.has_value());
    // Three minutes of training audio remain after the last nine seconds go to validation.
    EXPECT_GE(data->report.alignedSamples - 9 * 48000, 180 * 48000);
}

TEST(ReferenceAudioTest, TheWhiteNoiseIsLoudEnoughMonoAt48kHz)
{
    AudioFile noise;
    ASSERT_EQ(noise.open(audioFolder.getChildFile("WhiteNoise.wav").getFullPathName().toRawUTF8(), 0, 0, false),
              AudioFile::success);
    EXPECT_EQ(noise.getSampleRate(), 48000u);
    EXPECT_EQ(noise.getNumChannels(), 1u);
    ASSERT_GE(noise.getNumSamples(), 5u * 48000u);
    const float* samples = noise.getChannelData(0, false);
    double energy = 0.0;
    for (unsigned i = 0; i < noise.getNumSamples(); ++i)
        energy += double(samples[i]) * samples[i];
    const double rmsDb = 10.0 * std::log10(energy / noise.getNumSamples());
    EXPECT_NEAR(rmsDb, -18.0, 0.5);
}
} // namespace
