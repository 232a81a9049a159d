#pragma once

#include "dsp/fft/FrequencySpectrumProcessor.h"

#include <vector>

namespace Ferrox
{

/**
    Pitch shifter on the STFT engine: every frame's spectrum is cut into regions around spectral peaks, and
    each region moves as a whole to its peak's new position (ratio x the peak), its bins keeping their
    phase relation to the peak (phase locking, after Laroche and Dolson's phase-locked vocoder).

    Regions come from 500 fixed logarithmic centres between 20 Hz and 22 kHz (peak mode 1, the default:
    boundaries at the spectral valleys between centres, each region's peak found by climbing from its
    loudest bin, regions that climbed to one peak merged) or from the loudest picked peaks (peak mode 0).
    The magnitude of each moved bin is read from the original spectrum at the bin's new position, so the
    spectral envelope stays where it was.

    Construction allocates (@messageThread); processing allocates nothing (@realtime). One thread at a time.

    @code
    PhaseLockedVocoder vocoder(4096, 1024, 1, 44100.0f);
    vocoder.setRatio(std::pow(2.0, -12.0 / 12.0)); // an octave down
    vocoder.processBlock(in, out, numSamples);
    @endcode
*/
class PhaseLockedVocoder : public FrequencySpectrumProcessor<double>
{
public:
    /** The default instance: frame 4096, hop 1024, no padding, 44100 Hz. */
    PhaseLockedVocoder();
    PhaseLockedVocoder(int frameLength, int hop, int paddingFactor, float sampleRate);
    ~PhaseLockedVocoder() override;

    /** Becomes a copy of another vocoder's sizes, windows, settings (ratio, peak mode, merging) and frame
        state (phase accumulators, frame counter, peak tables); the engine's running signal (history,
        overlap-add tail, queued output) starts from silence. Reuses the buffers when the sizes match,
        otherwise allocates. @messageThread */
    PhaseLockedVocoder& operator=(const PhaseLockedVocoder& other);

    /** The pitch ratio (0.5 after construction); read at the next frame. */
    void setRatio(double newRatio) noexcept { ratio = newRatio; }
    [[nodiscard]] double getRatio() const noexcept { return ratio; }

    /** 1: fixed logarithmic regions (default); 0: regions between picked peaks. Takes effect at the next
        frame. */
    void setPeakMode(int mode) noexcept { peakMode = mode; }
    [[nodiscard]] int getPeakMode() const noexcept { return peakMode; }

    void setMergeRegions(bool shouldMerge) noexcept { mergeRegions = shouldMerge; }

    [[nodiscard]] double getPhaseStep() const noexcept { return phaseStep; }
    [[nodiscard]] int getMaximumPeaks() const noexcept { return maximumPeaks; }
    [[nodiscard]] int getPeakCount() const noexcept { return peakCount; }
    [[nodiscard]] const std::vector<int>& getRegionCentres() const noexcept { return regionCentres; }

protected:
    void processFrame(const Spectrum& in, Spectrum& out, int numBins) noexcept override;
    void onReset() noexcept override;
    void onPrepare() override;

private:
    void prepareBuffers();
    [[nodiscard]] double power(int bin) const noexcept { return powerSpectrum[static_cast<size_t>(bin + 2)]; }
    void findPeaks(int numBins) noexcept;
    void findBoundariesBetweenPeaks() noexcept;
    void findBoundariesBetweenCentres() noexcept;
    void climbToRegionPeaks(int numBins) noexcept;
    [[nodiscard]] int climbFrom(int bin, int numBins) noexcept;
    void mergeRegionsSharingAPeak(int numBins) noexcept;
    [[nodiscard]] int regionStart(int region) const noexcept
    {
        return region == 0 ? 0 : boundaries[static_cast<size_t>(region - 1)];
    }
    [[nodiscard]] int regionEnd(int region, int numBins) const noexcept
    {
        return region == peakCount - 1 ? numBins : boundaries[static_cast<size_t>(region)];
    }
    void refinePeaks() noexcept;
    void synthesise(const Spectrum& in, Spectrum& out, int numBins) noexcept;
    void moveBins(const Spectrum& in, Spectrum& out, int start, int end, double shift, double phasorRe, double phasorIm,
                  int numBins) noexcept;

    double ratio = 0.5;
    double phaseStep = 0.0;
    int peakMode = 1;
    bool mergeRegions = true;
    int maximumPeaks = 500;
    int peakCount = 0;
    int frameCounter = 0;
    int numBinsPrepared = 0;

    std::vector<double> powerSpectrum;     // bins + 4: two zeros on each side
    std::vector<double> magnitudeSpectrum; // sqrt of the power, same layout
    std::vector<int> peaks;
    std::vector<int> regionCentres;
    std::vector<int> boundaries; // end bin of region i, start of region i + 1
    struct ValleySearch
    {
        int region, from, to; // the boundary after `region` is the lowest valley of bins from .. to - 1
    };
    std::vector<int> centreBoundaries;        // per region: the boundary after it when its search range is empty
    std::vector<ValleySearch> valleySearches; // the regions whose search range is not
    std::vector<double> refinedPeaks;
    std::vector<double> peakLevels; // the powers, then the levels, of the bins around each distinct peak
    std::vector<double> accumulatorRe, accumulatorIm;
    std::vector<int> climbTarget;     // per bin: the local maximum a climb from it reaches...
    std::vector<unsigned> climbStamp; // ...known in the frame whose stamp it carries
    unsigned climbFrame = 0;
    std::vector<int> climbPath;
};

} // namespace Ferrox
