#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/** A tensor of the tensor library (ggml/GgmlTensor.h); only the batch filling of SampleSet touches one. */
struct ggml_tensor;

namespace Ferrox
{

/**
    Channel 0 of a WAV or AIFF file as floats with the file's rate. Before a successful load, or
    after a failed one, it holds one channel with no samples at 44100 Hz. @worker
*/
class TrainingAudioReader
{
public:
    /** Loads a file; returns the AudioFile result code (AudioFile::success when it could be read). A failure
        keeps the empty 44100 Hz channel. */
    int load(const juce::String& path);

    [[nodiscard]] int getNumChannels() const noexcept { return numChannels; }
    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    /** Channel 0. */
    [[nodiscard]] const std::vector<float>& getSamples() const noexcept { return samples; }

private:
    int numChannels = 1;
    double sampleRate = 44100.0;
    std::vector<float> samples;
};

/** A one-dimensional view of samples: start, count, stride (shape [count, 1, 1]). */
struct SampleView
{
    const float* data = nullptr;
    std::int64_t count = 0;
    std::int64_t stride = 1;
    std::int64_t ne1 = 1;
    std::int64_t ne2 = 1;
};

/** Aligned input (reference) and target (processed) samples of one part, training or validation. */
class SampleSet
{
public:
    /**
        Copies two equally long one-dimensional views. Throws std::runtime_error "Data in and out have
        different number of samples", "Data in has wrong shape" or "Data out has wrong shape".
    */
    SampleSet(const SampleView& input, const SampleView& target);

    /** ceil(count / segmentLength). */
    [[nodiscard]] std::uint64_t getNumSegments(std::uint64_t segmentLength) const noexcept;

    /**
        Fills column slot of input [C + S, 1, B] and target [S, 1, B] from segment k (S the target's
        length, C the model's context): the C samples before the segment (0 before the set's start),
        then the segment, zero past the set's end. @worker
    */
    void fillBatchSlot(const ggml_tensor* inputTensor, const ggml_tensor* targetTensor, int slot,
                       std::uint64_t segment) const;

    std::vector<float> input;
    std::vector<float> target;
    std::uint64_t count = 0;
};

/** What loading a pair of recordings found: the level verdict, or the error that stopped it. */
struct TrainingDataReport
{
    std::uint64_t segmentLength = 0;
    int referenceOnset = 0;
    int processedOnset = 0;
    int offset = 0;
    int referenceSamples = 0;
    int processedSamples = 0;
    std::int64_t alignedSamples = 0;
    double referenceRate = 0.0;
    double processedRate = 0.0;
    double trainingRate = 0.0;
    bool ok = false;
    juce::String message;
    juce::String referencePath;
    juce::String processedPath;
    double headroomDb = 0.0;
    /** 0 levels good, 1 headroom out of range, 2 clipping. */
    int levelStatus = 0;
};

/** The training and validation sets (both present after a successful load, both absent otherwise). */
struct TrainingDataset
{
    std::optional<SampleSet> training;
    std::optional<SampleSet> validation;
    TrainingDataReport report;
};

/** Seconds of validation audio at the end of the aligned region. */
inline constexpr double validationSeconds = 9.0;

/** The sample rates, of the files and of training, that the loader converts between; others are refused. */
inline constexpr double minimumTrainingFileRate = 8000.0;
inline constexpr double maximumTrainingFileRate = 384000.0;

/** The longest recording the loader takes, in seconds: it bounds every buffer of the rate conversion. */
inline constexpr double maximumTrainingFileSeconds = 1200.0;

/** Segments per training batch. */
inline constexpr std::uint64_t trainingBatchSize = 16;

/** trunc(rate / 48000 * 8192): 8192 at 48 kHz, 7526 at 44.1 kHz. */
[[nodiscard]] std::uint64_t segmentLengthForRate(double sampleRate) noexcept;

/**
    The first index j >= window with |x[j]| > max(1.01 * lead, lead + 0.001), lead the largest
    magnitude before window; length when there is none.
*/
[[nodiscard]] int findOnset(const float* samples, int length, int window);

/**
    Reads both files (channel 0), converts them to rate, checks lengths and level, aligns the
    recording to the reference by their onsets and splits off the last 9 seconds for validation.
    Never throws for bad input: an unusable pair gives ok false with the reason in message. @worker
*/
[[nodiscard]] std::unique_ptr<TrainingDataset> loadTrainingData(const juce::String& referencePath,
                                                                const juce::String& processedPath,
                                                                std::uint64_t segmentLength, double rate);

} // namespace Ferrox
