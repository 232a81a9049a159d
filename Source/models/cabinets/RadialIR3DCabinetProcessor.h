#pragma once

#include "dsp/cabinet/IRCabinetProcessor.h"
#include "models/cabinets/ImpulseResponseRateConverter.h"
#include "models/cabinets/RadialAxis.h"

#include <array>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    A cabinet whose impulse response is blended from a grid of measured responses around a microphone
    position: distance from the speaker centre (radius) and angle in the plane, and a depth.

    The position is given as X and Y in -1 .. 1 over a square grid (the centre is 0, 0; a corner lies beyond
    radius 1 and is clamped to the outer ring) and a depth in 0 .. 1. The eight grid responses around it are
    blended with bilinear weights (the angle wraps), brought to the processing rate and played by an embedded
    IRCabinetProcessor, which also carries the resonance, delay, band limits and gains.

    Threads: the position setters, blending and loading run off the audio thread (they allocate); the result
    reaches the audio thread through the cabinet's convolver hand-over. reset() only clears the cabinet's
    signal state, so it may come from the audio thread.
*/
class RadialIR3DCabinetProcessor : public SpecializedAudioProcessor<float>
{
public:
    /**
        The IR grid of a cabinet: R radii x A angles x Z depths responses of L samples at one rate. The entry
        of radius r, angle a and depth z is (r x A + a) x Z + z; the centre (r = 0) has one response for all
        angles. The table points into samples it does not own; `storage` may keep them alive.
    */
    struct IRHandler
    {
        IRHandler(int numRadii, int numAngles, int numDepths, int length, float sampleRate);
        virtual ~IRHandler();

        /** Stores a response; for r = 0 at every angle. Indexes outside the grid are ignored. */
        void setResponse(const float* samples, int r, int a, int z) noexcept;

        /** The response of a cell, or null outside the grid or when none was set. */
        [[nodiscard]] const float* getResponse(int r, int a, int z) const noexcept;

        /** True when every axis but the angle has at least two entries, the angle one, L is at least 1, the rate
            is positive and every cell has a response: only then can a position be blended. */
        [[nodiscard]] bool isUsable() const noexcept;

        const int numRadii;
        const int numAngles;
        const int numDepths;
        const int length;
        const float sampleRate;
        std::vector<const float*> responses;
        std::shared_ptr<const void> storage;
    };

    using Handler = std::shared_ptr<const IRHandler>;

    static constexpr float defaultGridSize = 400.0f;

    RadialIR3DCabinetProcessor(Handler handler, float sampleRate, float gridSize = defaultGridSize,
                               float originX = 0.0f, float originY = 0.0f);
    ~RadialIR3DCabinetProcessor() override;

    /** X and Y in -1 .. 1, then setMicPosition(). @messageThread */
    void setXY(float x, float y);

    /** Depth 0 .. 1; takes effect at the next setMicPosition(). */
    void setDepth(float newDepth) noexcept { depth = newDepth; }

    /** Sets X, Y and depth and computes indices and weights, without blending. @messageThread */
    void setPosition(float x, float y, float newDepth) noexcept;

    /** Computes indices and weights, then interpolateImpulseResponse(). @messageThread */
    void setMicPosition();

    /** Blends, converts and loads the response of the current position. @messageThread */
    void interpolateImpulseResponse();

    /** The response of the current position at the processing rate, as interpolateImpulseResponse() loads it;
        empty for a handler that cannot be blended (the cabinet then plays a unit impulse). @messageThread */
    const std::vector<float>& buildImpulseResponse();

    [[nodiscard]] float getRadius() const noexcept { return radius; }
    [[nodiscard]] float getAngle() const noexcept { return angle; }
    [[nodiscard]] float getDepth() const noexcept { return depth; }
    [[nodiscard]] const RadialAxis& getRadiusAxis() const noexcept { return radiusAxis; }
    [[nodiscard]] const RadialAxis& getAngleAxis() const noexcept { return angleAxis; }
    [[nodiscard]] const RadialAxis& getDepthAxis() const noexcept { return depthAxis; }

    /** Weights of the corners, radius fastest, then angle, then depth (low before high). */
    [[nodiscard]] const std::array<float, 8>& getWeights() const noexcept { return weights; }

    [[nodiscard]] const Handler& getHandler() const noexcept { return handler; }
    [[nodiscard]] IRCabinetProcessor<float, 1>& getCabinet() noexcept { return cabinet; }

protected:
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void renderMono(const float* in, float* out, int numSamples) noexcept override;

private:
    void computeWeights() noexcept;

    float gridSize;
    float originX;
    float originY;
    float positionX;
    float positionY;
    RadialAxis radiusAxis;
    RadialAxis angleAxis;
    RadialAxis depthAxis;
    float radius = 0.0f;
    float angle = 0.0f;
    float depth = 0.0f;
    std::array<float, 8> weights {};
    Handler handler;
    std::vector<float> blend;
    ImpulseResponseRateConverter converter;
    IRCabinetProcessor<float, 1> cabinet;
};

} // namespace Ferrox
