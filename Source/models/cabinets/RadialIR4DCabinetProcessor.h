#pragma once

#include "core/FerroxResult.h"
#include "dsp/cabinet/IRCabinetProcessor.h"
#include "dsp/fft/FFTConvolver.h"
#include "models/cabinets/ImpulseResponseRateConverter.h"
#include "models/cabinets/RadialAxis.h"

#include <array>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    A cabinet whose impulse response is blended from a four-axis grid: radius and angle in the plane, depth,
    and a fourth axis; with an optional extra filter, a distance delay and a level that follows the position.

    As RadialIR3DCabinetProcessor, with sixteen weights (radius fastest, then angle, depth, fourth axis; all
    fractions clamped to 0..1). The blend runs through the handler's extra filter IR (when it has one); with
    the handler's distance-delay flag the cabinet's delay element delays by the microphone's distance at the
    speed of sound (interpolated over depth between the handler's two distances, at most the element's 50 ms);
    the cabinet's input gain is 10^((reference - (cr x radius + cz x depth + cw x fourth)) / 20).

    Threads: as the 3-D processor; handlers are shared and outlive the processors through shared ownership.
*/
class RadialIR4DCabinetProcessor : public SpecializedAudioProcessor<float>
{
public:
    /** The IR grid of a cabinet folder: R x A x Z x W responses of L samples; entry ((r A + a) Z + z) W + w. */
    struct IRHandler
    {
        /** Grids of more than `maximumCells` cells are refused: the handler stays empty and unusable. */
        static constexpr int maximumCells = 4096;

        IRHandler(int numRadii, int numAngles, int numDepths, int numFourth, int length, float sampleRate);
        virtual ~IRHandler();

        /** Stores a pointer to L samples; for r = 0 at every angle. Indexes outside the grid are ignored. */
        void setResponse(const float* samples, int r, int a, int z, int w) noexcept;

        /** Keeps a copy of a response read from a file: a shorter one is padded with zeros to L samples, a
            longer one cut. Fails, storing nothing, for indexes outside the grid or an empty response. */
        Result setOwnedResponse(const float* samples, int numSamples, int r, int a, int z, int w);

        [[nodiscard]] const float* getResponse(int r, int a, int z, int w) const noexcept;

        /** Every axis but the angle has two entries or more, the angle one, L >= 1, the rate is positive and
            every cell has a response. */
        [[nodiscard]] bool isUsable() const noexcept;

        const int numRadii;
        const int numAngles;
        const int numDepths;
        const int numFourth;
        const int length;
        const float sampleRate;
        std::vector<const float*> responses;
        const float* extraFilter = nullptr; // L samples, or none
        bool distanceDelay = false;
        float distanceAtDepth0 = 0.0f; // metres
        float distanceAtDepth1 = 0.0f;
        float radiusLevelCoefficient = 0.0f; // dB
        float depthLevelCoefficient = 0.0f;
        float fourthLevelCoefficient = 0.0f;
        float referenceLevel = 0.0f;
        std::shared_ptr<const void> storage;

    private:
        std::vector<std::unique_ptr<float[]>> owned;
    };

    using Handler = std::shared_ptr<const IRHandler>;

    /** The process-wide transparent set: all four counts 2, sixteen 64-sample unit impulses at 44100 Hz. */
    [[nodiscard]] static Handler getTransparentHandler();

    static constexpr float speedOfSoundMetresPerSecond = 343.1f;

    RadialIR4DCabinetProcessor(Handler handler, float sampleRate, float gridSize = 400.0f, float originX = 0.0f,
                               float originY = 0.0f);
    ~RadialIR4DCabinetProcessor() override;

    /** X and Y in -1 .. 1, then setMicPosition(). @messageThread */
    void setXY(float x, float y);

    /** Sets X, Y, depth and the fourth axis (0..1) and computes indices and weights, without blending. */
    void setPosition(float x, float y, float newDepth, float newFourth) noexcept;

    /** Computes indices and weights, then interpolateImpulseResponse(). @messageThread */
    void setMicPosition();

    /** Blends, filters, converts and loads the response of the current position; sets the distance delay and
        the level. @messageThread */
    void interpolateImpulseResponse();

    /** The response of the current position at the processing rate (empty for a handler that cannot be
        blended); does not load it. @messageThread */
    const std::vector<float>& buildImpulseResponse();

    /** Level (convolver input gain, before the phase) and distance delay in ms of the current position. */
    [[nodiscard]] float getLevelGain() const noexcept;
    [[nodiscard]] float getDistanceDelayMs() const noexcept;

    /** Applies the distance delay of the current position to the cabinet's delay element. @messageThread */
    void applyDistanceDelay();

    /** Switches to another handler (ignored when it is the current one) and blends again. @messageThread */
    void setIRHandler(Handler newHandler);

    /** Takes another handler for blending only: the cabinet keeps playing what it has until the owner hands it a
        response (the engines swap one in on the audio thread). @messageThread */
    void setHandlerForBlending(Handler newHandler);

    [[nodiscard]] const Handler& getHandler() const noexcept { return handler; }
    [[nodiscard]] float getRadius() const noexcept { return radius; }
    [[nodiscard]] float getAngle() const noexcept { return angle; }
    [[nodiscard]] const std::array<float, 16>& getWeights() const noexcept { return weights; }
    [[nodiscard]] IRCabinetProcessor<float, 1>& getCabinet() noexcept { return cabinet; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;

private:
    void computeWeights() noexcept;
    void rebuildExtraFilter();

    float gridSize;
    float originX;
    float originY;
    float positionX;
    float positionY;
    RadialAxis radiusAxis;
    RadialAxis angleAxis;
    RadialAxis depthAxis;
    RadialAxis fourthAxis;
    float radius = 0.0f;
    float angle = 0.0f;
    float depth = 0.0f;
    float fourth = 0.0f;
    std::array<float, 16> weights {};
    Handler handler;
    std::vector<float> blend;
    ImpulseResponseRateConverter converter;
    IRCabinetProcessor<float, 1> cabinet;
    FFTConvolver<float> extraFilter;
};

} // namespace Ferrox
