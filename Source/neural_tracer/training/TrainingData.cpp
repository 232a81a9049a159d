/*
 * Turns a reference and a processed recording into aligned training and validation sets.
 * loadTrainingData reads channel 0 of both files, converts it to the training rate, finds where
 * each signal begins, shifts one against the other and keeps the end for validation. Unusable
 * audio is refused through the report, with ok false and a message, and the sets stay empty. The
 * order of the checks matters: later steps rely on finite samples, bounded lengths and counts
 * above zero.
 */
#include "neural_tracer/training/TrainingData.h"

#include "core/AudioFile.h"
#include "platform/HighQualityResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Ferrox
{

namespace
{
// snprintf cuts the text at 63 characters, so even a huge value cannot overrun the buffer.
juce::String formatFixed(double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return juce::String(text);
}

/** Channel 0 converted to exactly trunc(to / from * n) samples, or as it is when the rates agree. */
std::vector<float> convertRate(const std::vector<float>& samples, double from, double to)
{
    if (from == to || samples.empty())
        return samples;
    // The cast drops the fraction: 1001 samples from 96000 to 48000 Hz give 500.5, so 500. The
    // length fits an int because checkFile has limited rate and duration beforehand.
    const auto length = static_cast<int>(to / from * static_cast<double>(samples.size()));
    std::vector<float> converted(static_cast<std::size_t>(std::max(0, length)));
    HighQualityResampler resampler(from, to, 2048);
    // A failed conversion gives an empty channel, which the length or emptiness check of
    // loadTrainingData then refuses.
    if (!resampler.oneshot(samples.data(), static_cast<int>(samples.size()), converted.data(), length))
        return {};
    return converted;
}

bool usableRate(double rate)
{
    // A NaN rate fails both comparisons and so counts as unusable.
    return rate >= minimumTrainingFileRate && rate <= maximumTrainingFileRate;
}

/** The refusal text for channel 0 holding a NaN or an infinity, which no level check or training survives. */
juce::String checkFinite(const char* role, const std::vector<float>& samples)
{
    const auto bad = std::find_if(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); });
    if (bad == samples.end())
        return {};
    // The position counts from 0 at the file's own rate, as the check runs before the conversion.
    return juce::String(role) + " file holds a sample that is not a finite number (" +
           juce::String(std::isnan(*bad) ? "NaN" : "infinity") + ") at sample " +
           juce::String(static_cast<juce::int64>(bad - samples.begin()));
}

/** The refusal text for a file the loader cannot convert or train on, or empty text when it can. */
juce::String checkFile(const char* role, const TrainingAudioReader& file)
{
    // The rate is checked first because the duration is divided by it.
    const double rate = file.getSampleRate();
    if (!usableRate(rate))
        return juce::String(role) + " file has an unsupported sample rate: " + formatFixed(rate, "%f") + " Hz";
    const double seconds = static_cast<double>(file.getSamples().size()) / rate;
    if (seconds > maximumTrainingFileSeconds)
        return juce::String(role) + " file is too long: " + formatFixed(seconds, "%.1f") + "s, at most " +
               formatFixed(maximumTrainingFileSeconds, "%.1f") + "s can be traced";
    // Before the conversion, which would spread one bad sample over its whole filter length.
    return checkFinite(role, file.getSamples());
}

/** The refusal text for a file the AudioFile reader could not load, or empty text when it loaded. */
juce::String describeReadFailure(const char* role, const juce::String& path, int result)
{
    // Only success gives a null pointer. A result code without a case of its own is described as a
    // damaged file.
    const auto fault = [result]() -> const char*
    {
        switch (result)
        {
            case AudioFile::success:
                return nullptr;
            case AudioFile::cannotOpen:
                return " file cannot be opened: ";
            case AudioFile::unknownFormat:
                return " file is neither a WAV nor an AIFF file: ";
            case AudioFile::unsupportedEncoding:
                return " file uses a sample format that cannot be read: ";
            case AudioFile::cannotAllocateBytes:
            case AudioFile::cannotAllocateSamples:
                return " file is too large to be read: ";
            default:
                return " file has a damaged header or body (no channels, or fewer samples than announced): ";
        }
    }();
    return fault == nullptr ? juce::String() : juce::String(role) + fault + path;
}

// Takes the dataset and hands it back, so that a check can refuse in one return statement. What
// the report has gathered so far is kept.
std::unique_ptr<TrainingDataset> refuse(std::unique_ptr<TrainingDataset> dataset, const juce::String& message)
{
    dataset->report.ok = false;
    dataset->report.message = message;
    return dataset;
}
} // namespace

int TrainingAudioReader::load(const juce::String& path)
{
    AudioFile file;
    // Returns before any member is changed, so a failed load leaves the reader as it was.
    if (const int result = file.open(path.toRawUTF8(), 0, 0, false); result != AudioFile::success)
        return result;
    numChannels = static_cast<int>(file.getNumChannels());
    sampleRate = static_cast<double>(file.getSampleRate());
    samples.clear();
    // Only channel 0 is kept. Without a channel the samples stay empty and the load still
    // succeeds, which is why loadTrainingData looks at the channel count.
    if (const float* channel = numChannels > 0 ? file.getChannelData(0, false) : nullptr)
        samples.assign(channel, channel + file.getNumSamples());
    return AudioFile::success;
}

// Copies both views into vectors of its own, so the source may go away afterwards and
// fillBatchSlot can copy whole runs. A mismatch in count or shape throws.
SampleSet::SampleSet(const SampleView& in, const SampleView& out)
{
    if (in.count != out.count)
        throw std::runtime_error("Data in and out have different number of samples");
    if (in.ne1 != 1 || in.ne2 != 1 || in.stride < 1)
        throw std::runtime_error("Data in has wrong shape");
    if (out.ne1 != 1 || out.ne2 != 1 || out.stride < 1)
        throw std::runtime_error("Data out has wrong shape");
    count = static_cast<std::uint64_t>(in.count);
    input.resize(count);
    target.resize(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // The stride counts elements: with a stride of 2, samples 0, 2, 4 and so on are taken.
        input[i] = in.data[static_cast<std::int64_t>(i) * in.stride];
        target[i] = out.data[static_cast<std::int64_t>(i) * out.stride];
    }
}

std::uint64_t SampleSet::getNumSegments(std::uint64_t segmentLength) const noexcept
{
    // Rounds up, so a partial last segment counts: 20000 samples at a length of 8192 give 28191 /
    // 8192 = 3. fillBatchSlot pads that segment with zeros.
    return segmentLength == 0 ? 0 : (count + segmentLength - 1) / segmentLength;
}

std::uint64_t segmentLengthForRate(double sampleRate) noexcept
{
    // Keeps a segment at about 0.17 s whatever the rate: 8192 samples at 48000 Hz, 16384 at 96000
    // Hz, and 7526 at 44100 Hz, where the fraction is dropped.
    return static_cast<std::uint64_t>(sampleRate / 48000.0 * 8192.0);
}

// Takes the loudest sample of the first window as the noise level and returns the first later
// sample that is clearly above it, or length when there is none.
int findOnset(const float* samples, int length, int window)
{
    float lead = 0.0f;
    for (int i = 0; i < std::min(window, length); ++i)
        lead = std::max(lead, std::abs(samples[i]));
    // The fixed margin rules for a quiet start and the relative one above a level of 0.1: a lead
    // of 0.01 gives 0.011, a lead of 0.2 gives 0.202. After digital silence the threshold is 0.001
    // instead of 0.
    const float threshold = std::max(1.01f * lead, lead + 0.001f);
    for (int j = std::max(window, 0); j < length; ++j)
        if (std::abs(samples[j]) > threshold)
            return j;
    return length;
}

std::unique_ptr<TrainingDataset> loadTrainingData(const juce::String& referencePath, const juce::String& processedPath,
                                                  std::uint64_t segmentLength, double rate)
{
    auto dataset = std::make_unique<TrainingDataset>();
    auto& report = dataset->report;

    TrainingAudioReader reference;
    TrainingAudioReader processed;
    // Both files are read before either result is judged, so a refusal over one file still reports
    // the rate read from the other.
    const int referenceRead = reference.load(referencePath);
    const int processedRead = processed.load(processedPath);

    report.ok = true;
    report.referencePath = referencePath;
    report.processedPath = processedPath;
    report.referenceRate = reference.getSampleRate();
    report.processedRate = processed.getSampleRate();
    report.trainingRate = rate;
    report.segmentLength = segmentLength;

    // A file that was not read holds an empty channel, which the length check would report as 0 seconds long.
    if (const auto problem = describeReadFailure("Reference", referencePath, referenceRead); problem.isNotEmpty())
        return refuse(std::move(dataset), problem);
    if (const auto problem = describeReadFailure("Processed", processedPath, processedRead); problem.isNotEmpty())
        return refuse(std::move(dataset), problem);
    if (reference.getNumChannels() < 1)
        return refuse(std::move(dataset),
                      "Reference file has wrong number of channels: " + juce::String(reference.getNumChannels()));
    if (!usableRate(rate) || segmentLength == 0)
        return refuse(std::move(dataset), "Training sample rate is not usable: " + formatFixed(rate, "%f"));
    // Both checks bound the converted lengths (at most the longest file at the highest rate) before anything is
    // allocated for them.
    for (const auto& [role, file] : { std::pair { "Reference", &reference }, std::pair { "Processed", &processed } })
        if (const auto problem = checkFile(role, *file); problem.isNotEmpty())
            return refuse(std::move(dataset), problem);

    const auto ref = convertRate(reference.getSamples(), reference.getSampleRate(), rate);
    const auto proc = convertRate(processed.getSamples(), processed.getSampleRate(), rate);
    report.referenceSamples = static_cast<int>(ref.size());
    report.processedSamples = static_cast<int>(proc.size());
    const auto refCount = static_cast<std::int64_t>(ref.size());
    const auto procCount = static_cast<std::int64_t>(proc.size());

    // Allows a difference of up to a tenth of the reference: 480000 samples accept 48000 more or
    // fewer. If just one channel is empty it is refused here, so the next check is left with both
    // being empty.
    if (static_cast<double>(std::abs(procCount - refCount)) > 0.1 * static_cast<double>(refCount))
        return refuse(std::move(dataset), "Files have significantly different lengths: " +
                                              formatFixed(static_cast<double>(refCount) / rate, "%f") + "s and " +
                                              formatFixed(static_cast<double>(procCount) / rate, "%f") + "s");
    if (refCount == 0 || procCount == 0)
        return refuse(std::move(dataset), "The audio files hold no samples");

    float peak = 0.0f;
    bool clipping = false;
    for (std::size_t i = 0; i < proc.size(); ++i)
    {
        peak = std::max(peak, std::abs(proc[i]));
        // Clipping takes two neighbouring samples beyond 0.96 on the same side: 0.97 then 0.98
        // counts, a single peak or 0.97 then -0.97 does not.
        if (i > 0 && ((proc[i - 1] > 0.96f && proc[i] > 0.96f) || (proc[i - 1] < -0.96f && proc[i] < -0.96f)))
            clipping = true;
    }
    // A silent recording has no headroom to measure (log10 of 0) and nothing to learn.
    if (!(peak > 0.0f) || !std::isfinite(peak))
        return refuse(std::move(dataset), "Processed file is silent");
    // The distance of the peak from full scale: a peak of 0.5 gives about 6.0 dB.
    report.headroomDb = static_cast<double>(-20.0f * std::log10(peak));

    // The window lasts the same time at each rate: 6000 samples at 44100 Hz, 6530 at 48000 Hz.
    // Both files must be longer, so that findOnset has samples left to search after it.
    const auto window = static_cast<int>(rate / 44100.0 * 6000.0);
    if (refCount <= window || procCount <= window)
        return refuse(std::move(dataset),
                      "Audio files are shorter than the onset window of " + juce::String(window) + " samples");
    report.referenceOnset = findOnset(ref.data(), report.referenceSamples, window);
    report.processedOnset = findOnset(proc.data(), report.processedSamples, window);
    if (report.referenceOnset >= report.referenceSamples)
        return refuse(std::move(dataset), "No onset found in the reference file");
    if (report.processedOnset >= report.processedSamples)
        return refuse(std::move(dataset), "No onset found in the processed file");
    // Positive when the processed signal starts later. Onsets at 10000 in the reference and 10100
    // in the processed file give 93; dropping 93 processed samples puts that onset at 10007, 7
    // samples after the reference's.
    report.offset = report.processedOnset - report.referenceOnset - 7;

    std::int64_t referenceStart = 0;
    std::int64_t processedStart = 0;
    if (report.offset > 0)
    {
        processedStart = report.offset;
        // What both files still cover once the late one is shifted: 480000 reference and 480200
        // processed samples with an offset of 93 give min(480000, 480107) = 480000.
        report.alignedSamples = std::min(refCount, procCount - report.offset);
    }
    else
    {
        // The offset is zero or negative here, so the reference loses its first samples instead,
        // and adding the offset shortens its length.
        referenceStart = -report.offset;
        report.alignedSamples = std::min(procCount, refCount + report.offset);
    }

    const auto validationCount = static_cast<std::int64_t>(rate * validationSeconds);
    // Leaves the training part at least trainingBatchSize full segments after the validation part
    // is taken off.
    const auto minimumCount = validationCount + static_cast<std::int64_t>(trainingBatchSize * segmentLength);
    if (report.alignedSamples < minimumCount)
        return refuse(
            std::move(dataset),
            "Aligned audio is too short: " +
                formatFixed(static_cast<double>(std::max<std::int64_t>(0, report.alignedSamples)) / rate, "%.1f") +
                "s, at least " + formatFixed(static_cast<double>(minimumCount) / rate, "%.1f") + "s are needed");
    const std::int64_t trainingCount = report.alignedSamples - validationCount;

    const bool good = !clipping && 3.1 < report.headroomDb && report.headroomDb < 20.0;
    // The advice aims at 5 dB of headroom: 2 dB gives -3, so reduce by 3.0, and 24 dB gives 19, so
    // increase. With clipping the measured peak no longer shows the true level, so a fixed 5 dB is
    // advised.
    const double change = clipping ? -5.0 : report.headroomDb - 5.0;
    const juce::String headroomText =
        "Imported audio file has " + formatFixed(report.headroomDb, "%.1f") + "dB of headroom.";
    const juce::String changeText = formatFixed(std::abs(change), "%.1f");
    // The level only sets the status and message; a poor level still yields both sets.
    if (good)
    {
        report.levelStatus = 0;
        report.message = "Tracing levels are good!\n\n" + headroomText;
    }
    else if (clipping)
    {
        report.levelStatus = 2;
        report.message =
            "Imported audio file has clipping.\n\nWe recommend to REDUCE the level of your signal chain by " +
            changeText + "dB and reprocess your audio.";
    }
    else
    {
        report.levelStatus = 1;
        report.message = juce::String("We recommended to ") + (change > 0.0 ? "INCREASE" : "REDUCE") +
                         " the level of your signal chain by " + changeText + "dB and reprocess your audio.\n\n" +
                         headroomText;
    }

    const float* const refStart = ref.data() + referenceStart;
    const float* const procStart = proc.data() + processedStart;
    // Both sets copy their samples, so ref and proc may be destroyed on return. Using one pair of
    // start positions for training and validation keeps the alignment the same in each.
    dataset->training.emplace(SampleView { refStart, trainingCount }, SampleView { procStart, trainingCount });
    // Validation takes the samples right after the training part, without overlap. As a separate
    // set, its first segment gets zeros as history, not the end of the training data.
    dataset->validation.emplace(SampleView { refStart + trainingCount, validationCount },
                                SampleView { procStart + trainingCount, validationCount });
    return dataset;
}
} // namespace Ferrox
