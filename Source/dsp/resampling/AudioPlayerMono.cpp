/*
 * Loads the first channel of a recording, converts it to the processing rate and plays it from a
 * set of sample players. Loading and rate changes both go through resampleLoadedFile, and
 * publishConverted then fills the writable player and publishes it. Rendering, advancing and the
 * length, start and end setters call takeOver first, so that they act on the newest player.
 * Length, start and end are kept here as sample counts, because each newly published player is set
 * up from them.
 */
#include "dsp/resampling/AudioPlayerMono.h"

#include "platform/HighQualityResampler.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ferrox
{

namespace
{
// Far beyond any recording the product plays (about 1.5 hours at 192 kHz); keeps every count an int.
constexpr double maxConvertedSamples = 1 << 30;
} // namespace

template <typename T>
AudioPlayerMono<T>::AudioPlayerMono(float rate, bool shouldLoop)
    : AudioComponent(rate)
    , loop(shouldLoop)
{
    // Set on every slot, since each of them can become the playing one after a publish.
    players.forEachSlot([this](SamplePlayer<T>& player) { player.setLooping(loop); });
}

template <typename T>
AudioPlayerMono<T>::~AudioPlayerMono() = default;

template <typename T>
int AudioPlayerMono<T>::msToSamples(double ms) const noexcept
{
    // Rounds up, so a partial sample counts as a whole one: 10.01 ms at 44100 Hz is 441.441 and
    // gives 442. The negated test turns NaN as well as negative times into 0, and huge values
    // saturate before the cast could overflow.
    const double samples = std::ceil(ms * static_cast<double>(sampleRate) / 1000.0);
    if (!(samples > 0.0))
        return 0;
    return samples >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(samples);
}

template <typename T>
Result AudioPlayerMono<T>::loadFile(const char* utf8Path)
{
    if (!isUsableSampleRate(sampleRate))
        return Result::failure(String("Cannot load a file into a player whose sample rate is not above 0 Hz"));

    if (reader.open(utf8Path, 0, 0, false) != AudioFile::success)
        return Result::failure(String("Error loading file"));

    return resampleLoadedFile();
}

template <typename T>
Result AudioPlayerMono<T>::resampleLoadedFile()
{
    const float* channel = reader.getChannelData(0, false);
    // Having no recording counts as success, so a rate change before any load does nothing.
    if (channel == nullptr)
        return Result::success();

    if (!isUsableSampleRate(sampleRate))
        return Result::failure(String("Cannot convert a file for a player whose sample rate is not above 0 Hz"));

    const int numInput = static_cast<int>(reader.getNumSamples());
    const auto fileRate = static_cast<float>(reader.getSampleRate());

    if (reader.getSampleRate() == static_cast<unsigned>(sampleRate))
    {
        converted.assign(channel, channel + numInput);
    }
    else
    {
        // The output count is that of a float computation: trunc(N x (R / F)) + 1.
        const float numOutput = static_cast<float>(numInput) * (sampleRate / fileRate);
        // Written as a negation so that NaN is refused too. A file rate of 0 makes the ratio
        // infinite and ends here, before the cast to int.
        if (!(numOutput < maxConvertedSamples))
            return Result::failure(String("The recording is too long to convert to the processing rate"));

        // 1000 samples from 48000 to 44100 Hz give 918.75, hence 918 + 1 = 919.
        const int count = static_cast<int>(numOutput) + 1;
        HighQualityResampler resampler(fileRate, sampleRate, std::max(1, numInput));
        std::vector<double> in(channel, channel + numInput);
        std::vector<double> out(static_cast<size_t>(count));
        // On failure converted is not touched and nothing is published, so the previous recording
        // goes on playing.
        if (!resampler.oneshot(in.data(), numInput, out.data(), count))
            return Result::failure(
                String(resampler.isValid() ? "The recording could not be converted" : resampler.getError()));
        converted.assign(out.begin(), out.end());
    }

    publishConverted();
    return Result::success();
}

template <typename T>
void AudioPlayerMono<T>::publishConverted()
{
    // The buffer has the set length and not that of the recording: a shorter recording is followed
    // by silence, a longer one is cut, and a length of 0 gives an empty buffer.
    std::vector<T> samples(static_cast<size_t>(lengthSamples), T(0));
    std::copy_n(converted.begin(), std::min(converted.size(), samples.size()), samples.begin());

    // The spare player is set up completely before publish, since the audio thread may pick it up
    // right after that.
    SamplePlayer<T>& spare = players.getWritable();
    spare.setSamples(std::move(samples));
    spare.setStart(getStartSamples());
    spare.setEnd(getEndSamples());
    spare.setPosition(spare.getStart());
    players.publish();
}

template <typename T>
void AudioPlayerMono<T>::setLengthMs(double ms)
{
    // Takes a pending player first; otherwise the new length would go to the one about to be
    // replaced.
    takeOver();
    const int newLength = msToSamples(ms);
    SamplePlayer<T>& current = players.getReadable();
    current.setLength(newLength);
    current.setStart(getStartSamples());
    current.setEnd(getEndSamples());
    lengthSamples = newLength;
}

template <typename T>
void AudioPlayerMono<T>::unload() noexcept
{
    reader.unload();
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<T>().swap(converted);
    lengthSamples = 0;
    startSamples.store(0, std::memory_order_relaxed);
    endSamples.store(0, std::memory_order_relaxed);
    players.forEachSlot([](SamplePlayer<T>& player) { player.setLength(0); });
}

template <typename T>
void AudioPlayerMono<T>::setStartMs(double ms) noexcept
{
    const int samples = msToSamples(ms);
    // Stored before the current player is changed, so that a player published later also gets the
    // new start.
    startSamples.store(samples, std::memory_order_relaxed);
    takeOver();
    players.getReadable().setStart(samples);
}

template <typename T>
void AudioPlayerMono<T>::setEndMs(double ms) noexcept
{
    const int samples = msToSamples(ms);
    endSamples.store(samples, std::memory_order_relaxed);
    takeOver();
    players.getReadable().setEnd(samples);
}

template <typename T>
void AudioPlayerMono<T>::takeOver() noexcept
{
    if (!players.hasPending())
        return;

    // The new buffer continues where the old one was, limited to its region.
    const int position = players.getReadable().getPosition();
    // The position was read before acquire, because afterwards getReadable refers to the new
    // player.
    players.acquire().setPosition(position);
}

template <typename T>
void AudioPlayerMono<T>::render(T* output, int numSamples) noexcept
{
    takeOver();
    players.getReadable().render(output, numSamples);
}

template <typename T>
void AudioPlayerMono<T>::advancePlayPosition(int numSamples) noexcept
{
    takeOver();
    players.getReadable().advance(numSamples);
}

template <typename T>
void AudioPlayerMono<T>::onSampleRateChanged(float oldRate, float newRate)
{
    // An unusable old rate gives no time to convert from, so the counts then stay as they are.
    if (isUsableSampleRate(oldRate))
    {
        const auto convert = [&](int samples)
        {
            // Goes through milliseconds to keep the duration: 441 samples at 44100 Hz are 10 ms,
            // which is 480 at 48000 Hz.
            const double moved = std::ceil(samples * 1000.0 / oldRate * newRate / 1000.0);
            return moved >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(moved);
        };
        // The counts are converted before the recording is resampled, because publishConverted
        // sizes and limits the new player with them.
        lengthSamples = convert(lengthSamples);
        startSamples.store(convert(getStartSamples()), std::memory_order_relaxed);
        endSamples.store(convert(getEndSamples()), std::memory_order_relaxed);
    }
    (void)resampleLoadedFile();
}

template <typename T>
void AudioPlayerMono<T>::onReset()
{
    // A pending player is not taken over here; it receives this rewound position at the next
    // takeOver.
    SamplePlayer<T>& current = players.getReadable();
    current.setPosition(current.getStart());
}

template class AudioPlayerMono<double>;

} // namespace Ferrox
