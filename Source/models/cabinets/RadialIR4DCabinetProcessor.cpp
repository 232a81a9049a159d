/*
 * Blends sixteen grid responses around a four-axis microphone position, filters and converts the
 * result, and plays it through an embedded cabinet with a matching level and delay. A position
 * change runs computeWeights() first; buildImpulseResponse() then reads the axes and weights, and
 * interpolateImpulseResponse() loads the result and sets delay and gain. A new handler also needs
 * its extra filter rebuilt and its weights recomputed before the next blend, since its counts may
 * differ. The blend buffer, weights and extra filter are shared by these steps without a lock, so
 * they must not run concurrently.
 */
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

#include "dsp/processors/DelayMixer.h"
#include "models/cabinets/RadialGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ferrox
{

namespace
{
int cellCount(int r, int a, int z, int w) noexcept
{
    constexpr int limit = RadialIR4DCabinetProcessor::IRHandler::maximumCells;
    if (r <= 0 || a <= 0 || z <= 0 || w <= 0)
        return 0;
    // Each product is formed only after the check before it has bounded it, so none can overflow.
    // With r = 2 and a = 8, z may reach 4096 / 16 = 256.
    if (r > limit || a > limit / r || z > limit / (r * a) || w > limit / (r * a * z))
        return 0;
    return r * a * z * w;
}

// The length must be at least 1, because the first sample is written unconditionally.
std::vector<float> unitImpulse(int length)
{
    std::vector<float> impulse(std::size_t(length), 0.0f);
    impulse[0] = 1.0f;
    return impulse;
}
} // namespace

RadialIR4DCabinetProcessor::IRHandler::IRHandler(int r, int a, int z, int w, int l, float rate)
    : numRadii(r)
    , numAngles(a)
    , numDepths(z)
    , numFourth(w)
    , length(l)
    , sampleRate(rate)
    , responses(std::size_t(cellCount(r, a, z, w)), nullptr)
{
}

RadialIR4DCabinetProcessor::IRHandler::~IRHandler() = default;

void RadialIR4DCabinetProcessor::IRHandler::setResponse(const float* samples, int r, int a, int z, int w) noexcept
{
    if (responses.empty() || r < 0 || r >= numRadii || a < 0 || a >= numAngles || z < 0 || z >= numDepths || w < 0 ||
        w >= numFourth)
        return;

    // Radius 0 is a single point, so its response fills every angle; otherwise the loop runs once,
    // for the given angle.
    for (int angleIndex = r == 0 ? 0 : a; angleIndex <= (r == 0 ? numAngles - 1 : a); ++angleIndex)
        responses[std::size_t(((r * numAngles + angleIndex) * numDepths + z) * numFourth + w)] = samples;
}

Result RadialIR4DCabinetProcessor::IRHandler::setOwnedResponse(const float* samples, int numSamples, int r, int a,
                                                               int z, int w)
{
    if (responses.empty() || r < 0 || r >= numRadii || a < 0 || a >= numAngles || z < 0 || z >= numDepths || w < 0 ||
        w >= numFourth)
        return Result::failure(String("Impulse response index outside the cabinet grid: ") + String(r) + ", " +
                               String(a) + ", " + String(z) + ", " + String(w));
    if (samples == nullptr || numSamples < 1 || length < 1)
        return Result::failure("Empty impulse response");

    // The buffer always has the full grid length, since blending reads that many samples from each
    // cell whatever the source supplied.
    auto copy = std::make_unique<float[]>(std::size_t(length));
    const int count = std::min(numSamples, length);
    std::memcpy(copy.get(), samples, std::size_t(count) * sizeof(float));
    std::fill(copy.get() + count, copy.get() + length, 0.0f); // a file shorter than the stated length is padded
    setResponse(copy.get(), r, a, z, w);
    // Moving the pointer leaves the samples where they are, so the address just stored in the
    // table stays valid even when the vector grows. Setting a cell again keeps the earlier copy
    // until the handler is destroyed.
    owned.push_back(std::move(copy));
    return Result::success();
}

const float* RadialIR4DCabinetProcessor::IRHandler::getResponse(int r, int a, int z, int w) const noexcept
{
    if (responses.empty() || r < 0 || r >= numRadii || a < 0 || a >= numAngles || z < 0 || z >= numDepths || w < 0 ||
        w >= numFourth)
        return nullptr;
    return responses[std::size_t(((r * numAngles + a) * numDepths + z) * numFourth + w)];
}

bool RadialIR4DCabinetProcessor::IRHandler::isUsable() const noexcept
{
    // One unset cell makes the whole grid unusable, so a partly filled handler yields an empty
    // response instead of a blend with gaps.
    return numRadii >= 2 && numAngles >= 1 && numDepths >= 2 && numFourth >= 2 && length >= 1 && sampleRate > 0.0f &&
           !responses.empty() && std::none_of(responses.begin(), responses.end(), [](auto* p) { return p == nullptr; });
}

RadialIR4DCabinetProcessor::Handler RadialIR4DCabinetProcessor::getTransparentHandler()
{
    // Built once, on the first call, under the language's guard for local statics. With equal unit
    // impulses in every cell and weights that add up to 1, any position blends to a unit impulse.
    static const Handler transparent = []
    {
        // The handler stores only pointers into this vector, so it has to be static too. It is
        // completed before the handler and therefore destroyed after it.
        static const std::vector<float> impulse = unitImpulse(64);
        auto handler = std::make_shared<IRHandler>(2, 2, 2, 2, 64, 44100.0f);
        for (int r = 0; r < 2; ++r)
            for (int a = 0; a < 2; ++a)
                for (int z = 0; z < 2; ++z)
                    for (int w = 0; w < 2; ++w)
                        handler->setResponse(impulse.data(), r, a, z, w);
        return Handler(handler);
    }();
    return transparent;
}

//==============================================================================
RadialIR4DCabinetProcessor::RadialIR4DCabinetProcessor(Handler h, float sampleRate, float size, float x0, float y0)
    : SpecializedAudioProcessor<float>(1, 1, sampleRate)
    , gridSize(size)
    , originX(x0)
    , originY(y0)
    , positionX(x0 + size / 2.0f)
    , positionY(y0 + size / 2.0f)
    , handler(std::move(h))
    , cabinet(sampleRate)
{
    // The filter has to be initialised first, because setMicPosition() already sends a blend
    // through it.
    rebuildExtraFilter();
    setMicPosition();
}

RadialIR4DCabinetProcessor::~RadialIR4DCabinetProcessor() = default;

void RadialIR4DCabinetProcessor::rebuildExtraFilter()
{
    if (handler != nullptr && handler->extraFilter != nullptr && handler->length > 0)
    {
        extraFilter.init(handler->extraFilter, handler->length, FFTConvolver<float>::defaultLength,
                         IRCabinetProcessor<float, 1>::trimThreshold);
    }
    else
    {
        // A unit impulse stands in for an absent filter, so buildImpulseResponse() can run the
        // filter step without a special case. The threshold is 0 here.
        const auto impulse = unitImpulse(FFTConvolver<float>::defaultLength);
        extraFilter.init(impulse.data(), int(impulse.size()), FFTConvolver<float>::defaultLength, 0.0f);
    }
}

void RadialIR4DCabinetProcessor::setIRHandler(Handler newHandler)
{
    // Compares the pointers, not the contents: another handler with identical responses still
    // causes a full rebuild.
    if (newHandler == handler)
        return;
    handler = std::move(newHandler);
    rebuildExtraFilter();
    setMicPosition();
}

// Leaves the cabinet's response, delay and gain untouched. The weights are recomputed so that a
// following buildImpulseResponse() uses indices that fit the new grid.
void RadialIR4DCabinetProcessor::setHandlerForBlending(Handler newHandler)
{
    handler = std::move(newHandler);
    rebuildExtraFilter();
    computeWeights();
}

void RadialIR4DCabinetProcessor::setXY(float x, float y)
{
    setPosition(x, y, depth, fourth);
    interpolateImpulseResponse();
}

void RadialIR4DCabinetProcessor::setPosition(float x, float y, float newDepth, float newFourth) noexcept
{
    // Y is flipped because grid coordinates grow downwards: with size 400 and origin 0, y = 1
    // becomes 0 and y = -1 becomes 400.
    positionX = originX + (x + 1.0f) * gridSize / 2.0f;
    positionY = originY + (1.0f - y) * gridSize / 2.0f;
    depth = newDepth;
    fourth = newFourth;
    computeWeights();
}

void RadialIR4DCabinetProcessor::setMicPosition()
{
    computeWeights();
    interpolateImpulseResponse();
}

void RadialIR4DCabinetProcessor::computeWeights() noexcept
{
    const bool has = handler != nullptr;
    // A null handler counts as zero entries, which leaves each axis at index 0 with fraction 0.
    depthAxis = RadialAxis::interpolated(has ? handler->numDepths : 0, depth);
    fourthAxis = RadialAxis::interpolated(has ? handler->numFourth : 0, fourth);

    const auto polar = RadialGrid::toPolar(positionX, positionY, originX, originY, gridSize);
    radius = polar.radius;
    radiusAxis = RadialAxis::interpolated(has ? handler->numRadii : 0, radius);
    angle = polar.angle;
    angleAxis = RadialAxis::angular(has ? handler->numAngles : 0, angle);

    // Bits 0 to 3 of the corner stand for radius, angle, depth and fourth axis, and must match the
    // bits used for the indices when blending. With fractions 0.5, 0.25, 0.2 and 0.5, corner 9
    // takes the upper radius and fourth entries and weighs 0.5 x 0.75 x 0.8 x 0.5 = 0.15.
    for (int corner = 0; corner < 16; ++corner)
    {
        const float wr = RadialGrid::weightAt(radiusAxis, corner, 0);
        const float wa = RadialGrid::weightAt(angleAxis, corner, 1);
        const float wz = RadialGrid::weightAt(depthAxis, corner, 2);
        const float ww = RadialGrid::weightAt(fourthAxis, corner, 3);
        weights[std::size_t(corner)] = wr * wa * wz * ww;
    }
}

const std::vector<float>& RadialIR4DCabinetProcessor::buildImpulseResponse()
{
    if (handler == nullptr || !handler->isUsable())
    {
        blend.clear();
        return blend;
    }

    const int length = handler->length;
    RadialGrid::blendCorners(blend, length, weights,
                             [this](int corner)
                             {
                                 return handler->getResponse(RadialGrid::indexAt(radiusAxis, corner, 0),
                                                             RadialGrid::indexAt(angleAxis, corner, 1),
                                                             RadialGrid::indexAt(depthAxis, corner, 2),
                                                             RadialGrid::indexAt(fourthAxis, corner, 3));
                             });

    // The reset keeps the tail of the previous blend out of this one. Filtering works in place and
    // yields exactly length samples, so whatever would ring on past that is dropped.
    extraFilter.reset();
    extraFilter.process(blend.data(), blend.data(), length);

    return converter.convert(blend.data(), length, handler->sampleRate, getSampleRate());
}

float RadialIR4DCabinetProcessor::getLevelGain() const noexcept
{
    if (handler == nullptr)
        return 1.0f;
    // Radius, depth and fourth are the values last given, not grid indices. A radius coefficient
    // of 6 with the other terms 0 gives -6 dB at radius 1, a gain of about 0.5.
    const float attenuation = handler->radiusLevelCoefficient * radius + handler->depthLevelCoefficient * depth +
                              handler->fourthLevelCoefficient * fourth;
    return std::pow(10.0f, (handler->referenceLevel - attenuation) * 0.05f);
}

float RadialIR4DCabinetProcessor::getDistanceDelayMs() const noexcept
{
    if (handler == nullptr || !handler->distanceDelay)
        return 0.0f;
    // Depth is clamped as the blend clamps it, so the delay never runs beyond the two stated
    // distances. Distances of 0.1 m and 1 m at depth 0.5 give 0.55 m, about 1.6 ms.
    const float d = std::clamp(depth, 0.0f, 1.0f);
    const float distance = handler->distanceAtDepth0 + (handler->distanceAtDepth1 - handler->distanceAtDepth0) * d;
    const float ms = std::max(0.0f, distance / speedOfSoundMetresPerSecond * 1000.0f);
    // The delay element holds at most 50 ms (17 m of air); farther microphones are held there.
    return std::isfinite(ms) ? std::min(ms, DelayMixer<float>::defaultMaximumDelayMs) : 0.0f;
}

void RadialIR4DCabinetProcessor::applyDistanceDelay()
{
    const float ms = getDistanceDelayMs();
    // Parameter 2 gets 1 only for a non-zero delay. For a zero delay, parameter 0 keeps its
    // earlier value.
    cabinet.setDelayParameter(2, ms != 0.0f ? 1.0f : 0.0f);
    if (ms != 0.0f)
        cabinet.setDelayParameter(0, ms);
}

void RadialIR4DCabinetProcessor::interpolateImpulseResponse()
{
    const auto& response = buildImpulseResponse();
    if (response.empty())
        cabinet.clearImpulseResponse();
    else
        cabinet.loadImpulseResponse(response.data(), int(response.size()));
    // Delay and gain are not part of the blended response, so they are set after every load, even
    // when the response was empty. A caller that uses only buildImpulseResponse() has to apply
    // them itself.
    applyDistanceDelay();
    cabinet.setConvolverInputGain(getLevelGain());
}

void RadialIR4DCabinetProcessor::onSampleRateChanged(float newRate)
{
    // Only the conversion depends on the processing rate. The extra filter runs before it, on
    // samples at the handler's rate, and needs no rebuild.
    cabinet.setSampleRate(newRate);
    interpolateImpulseResponse();
}

void RadialIR4DCabinetProcessor::onMaximumBlockSizeChanged(int newSize)
{
    cabinet.setMaximumBlockSize(newSize);
}

void RadialIR4DCabinetProcessor::onReset()
{
    // Clears the cabinet only; position, weights and loaded response still match, so nothing is
    // blended again.
    cabinet.reset();
}

void RadialIR4DCabinetProcessor::renderMono(const float* in, float* out, int numSamples) noexcept
{
    cabinet.process(in, out, numSamples);
}

} // namespace Ferrox
