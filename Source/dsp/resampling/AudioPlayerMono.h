#pragma once

#include "core/AudioFile.h"
#include "core/ConcurrentObject.h"
#include "core/FerroxResult.h"
#include "dsp/resampling/SamplePlayer.h"
#include "framework/AudioComponent.h"

#include <atomic>
#include <vector>

namespace Ferrox
{

/**
    Plays the first channel of a WAV or AIFF recording at the processing sample rate, between a start and
    an end time, once or in a loop.

    A load reads the file, converts it to the processing rate in one high-quality pass and cuts or pads it
    to the length time; the new buffer is handed to the audio thread without a lock, which continues at the
    position it had reached, clamped into the new region. A retired buffer goes back to the loading side and
    is freed there, never on the audio thread.

    The region is [start time, end time] (both inclusive, each rounded up to whole samples). The player is
    silent until a length time is set; a new player's times are 0.

    Threads: loadFile(), resampleLoadedFile() and the rate change run on the message thread (one at a time)
    and hand their buffer over; render() and advancePlayPosition() are @realtime. setLengthMs(), setStartMs(),
    setEndMs() and reset() act at once on the buffer the audio thread plays: call them from the audio thread,
    or from another thread while the owner keeps the audio thread out of the player.

    @code
    AudioPlayerMono<double> player(48000.0f, true);
    player.setLengthMs(10000.0);
    player.setEndMs(10000.0);
    if (const auto result = player.loadFile("take.wav"); !result.ok)
        showError(result.message);
    player.render(block, numSamples);     // audio thread
    @endcode
*/
template <typename T>
class AudioPlayerMono : public AudioComponent
{
public:
    AudioPlayerMono(float sampleRate, bool loop);
    ~AudioPlayerMono() override;

    /** Reads the whole file and prepares it. "Error loading file" when it cannot be read (nothing else
        changes); a refusal naming the rate when the player's rate is not above 0 Hz. @messageThread */
    [[nodiscard]] Result loadFile(const char* utf8Path);

    /** Converts the loaded recording again (rate and length times as they are now) and hands it over; a
        reader without first-channel data leaves everything as it is. @messageThread */
    [[nodiscard]] Result resampleLoadedFile();

    /** Takes over a prepared buffer, then resizes the buffer in play to ceil(ms x rate / 1000) samples: the
        samples it holds stay, new ones are zero (so lengthening never brings back audio a shorter length cut
        off), the region is clamped into it and the start and end times applied again. Later loads are cut or
        padded to this length. Allocates; see the class note on threads. */
    void setLengthMs(double ms);

    /** Region start and end in ms, rounded up to whole samples: stored as the times later loads use and
        applied at once (after taking over a prepared buffer) to the buffer in play, region clamp included.
        Allocates nothing; see the class note on threads. */
    void setStartMs(double ms) noexcept;
    void setEndMs(double ms) noexcept;

    /** Frees the recording, its conversion and every play buffer: the player is as made, with a length, start
        and end of 0, until the next setLengthMs() and load. Call it while the audio thread leaves this player
        alone. @messageThread */
    void unload() noexcept;

    /** @realtime Takes over a new buffer or region, then writes numSamples samples. */
    void render(T* output, int numSamples) noexcept;

    /** @realtime Takes over a new buffer or region, then moves the position as a render would. */
    void advancePlayPosition(int numSamples) noexcept;

    [[nodiscard]] int getLengthSamples() const noexcept { return lengthSamples; }
    /** Samples of the recording at the processing rate, before the cut to the length. @messageThread */
    [[nodiscard]] int getNumConvertedSamples() const noexcept { return static_cast<int>(converted.size()); }
    /** The start and end times in samples (what the next load uses; the buffer in play holds them clamped). */
    [[nodiscard]] int getStartSamples() const noexcept { return startSamples.load(std::memory_order_relaxed); }
    [[nodiscard]] int getEndSamples() const noexcept { return endSamples.load(std::memory_order_relaxed); }

    /** The player the audio thread plays. Read it only from the audio thread, or while it is kept out. */
    [[nodiscard]] const SamplePlayer<T>& getCurrentPlayer() const noexcept { return players.getReadable(); }

    /** The reader holding the last file read. */
    [[nodiscard]] const AudioFile& getReader() const noexcept { return reader; }

protected:
    void onSampleRateChanged(float oldRate, float newRate) override;
    void onReset() override;

private:
    [[nodiscard]] int msToSamples(double ms) const noexcept;
    void publishConverted();
    void takeOver() noexcept;

    AudioFile reader;
    ConcurrentObject<SamplePlayer<T>> players;
    std::vector<T> converted; // the recording at the processing rate, before the cut to the length
    int lengthSamples = 0;
    // Written by setStartMs()/setEndMs() (possibly on the audio thread), read by loads.
    std::atomic<int> startSamples { 0 };
    std::atomic<int> endSamples { 0 };
    bool loop;
};

extern template class AudioPlayerMono<double>;

} // namespace Ferrox
