/*
 * Blends the eight grid responses around a microphone position into one impulse response and plays
 * it through an embedded cabinet. Control runs from a position setter through computeWeights(),
 * which fills the axes and weights, to buildImpulseResponse(), which reads them, and then to the
 * cabinet load. The weights must therefore be current before a blend is built. The axes, weights
 * and blend buffer are plain members without a lock, so blending calls must not overlap.
 */
#include "models/cabinets/RadialIR3DCabinetProcessor.h"

#include "models/cabinets/RadialGrid.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

namespace
{
int cellCount(int r, int a, int z) noexcept
{
    // Dividing the limit avoids an overflowing product: 100 angles and 10 depths allow 4096 / 100
    // / 10 = 4 radii. A refused size gives 0 cells, and the empty table then makes the accessors
    // and isUsable() reject the grid.
    return r > 0 && a > 0 && z > 0 && r <= 4096 / a / z ? r * a * z : 0;
}
} // namespace

RadialIR3DCabinetProcessor::IRHandler::IRHandler(int r, int a, int z, int l, float rate)
    : numRadii(r)
    , numAngles(a)
    , numDepths(z)
    , length(l)
    , sampleRate(rate)
    , responses(std::size_t(cellCount(r, a, z)), nullptr)
{
}

RadialIR3DCabinetProcessor::IRHandler::~IRHandler() = default;

void RadialIR3DCabinetProcessor::IRHandler::setResponse(const float* samples, int r, int a, int z) noexcept
{
    if (responses.empty() || r < 0 || r >= numRadii || a < 0 || a >= numAngles || z < 0 || z >= numDepths)
        return;

    // The centre of the grid is one point, whatever the angle.
    for (int angleIndex = r == 0 ? 0 : a; angleIndex <= (r == 0 ? numAngles - 1 : a); ++angleIndex)
        responses[std::size_t((r * numAngles + angleIndex) * numDepths + z)] = samples;
}

const float* RadialIR3DCabinetProcessor::IRHandler::getResponse(int r, int a, int z) const noexcept
{
    if (responses.empty() || r < 0 || r >= numRadii || a < 0 || a >= numAngles || z < 0 || z >= numDepths)
        return nullptr;
    return responses[std::size_t((r * numAngles + a) * numDepths + z)];
}

bool RadialIR3DCabinetProcessor::IRHandler::isUsable() const noexcept
{
    // A blend reads two neighbours on the radius and depth axes, hence at least two entries there;
    // one angle is enough because that axis wraps onto itself.
    return numRadii >= 2 && numAngles >= 1 && numDepths >= 2 && length >= 1 && sampleRate > 0.0f &&
           !responses.empty() && std::none_of(responses.begin(), responses.end(), [](auto* p) { return p == nullptr; });
}

//==============================================================================
RadialIR3DCabinetProcessor::RadialIR3DCabinetProcessor(Handler h, float sampleRate, float size, float x0, float y0)
    : SpecializedAudioProcessor<float>(1, 1, sampleRate)
    , gridSize(size)
    , originX(x0)
    , originY(y0)
    , positionX(x0 + size / 2.0f)
    , positionY(y0 + size / 2.0f)
    , handler(std::move(h))
    , cabinet(sampleRate)
{
    // The position starts at the middle of the square, so the first response comes from radius 0
    // and depth 0.
    setMicPosition();
}

RadialIR3DCabinetProcessor::~RadialIR3DCabinetProcessor() = default;

void RadialIR3DCabinetProcessor::setXY(float x, float y)
{
    // The stored depth is passed back in, so a value left by setDepth() takes effect here as well.
    setPosition(x, y, depth);
    interpolateImpulseResponse();
}

void RadialIR3DCabinetProcessor::setPosition(float x, float y, float newDepth) noexcept
{
    // Maps -1 .. 1 to grid coordinates with Y flipped. With size 400 and origin 0, x = y = 0.5
    // becomes 300, 100, which toPolar() reads as radius 0.707 and angle 0.125.
    positionX = originX + (x + 1.0f) * gridSize / 2.0f;
    positionY = originY + (1.0f - y) * gridSize / 2.0f;
    depth = newDepth;
    computeWeights();
}

void RadialIR3DCabinetProcessor::setMicPosition()
{
    computeWeights();
    interpolateImpulseResponse();
}

void RadialIR3DCabinetProcessor::computeWeights() noexcept
{
    // Without a handler the counts are 0 and the axes stay at index 0, so a position can still be
    // stored.
    const int numRadii = handler != nullptr ? handler->numRadii : 0;
    const int numAngles = handler != nullptr ? handler->numAngles : 0;
    const int numDepths = handler != nullptr ? handler->numDepths : 0;

    depthAxis = RadialAxis::interpolated(numDepths, depth);

    const auto polar = RadialGrid::toPolar(positionX, positionY, originX, originY, gridSize);
    radius = polar.radius;
    radiusAxis = RadialAxis::interpolated(numRadii, radius);
    angle = polar.angle;
    angleAxis = RadialAxis::angular(numAngles, angle);

    // Bits 0, 1 and 2 of the corner pick the upper radius, angle and depth, the same bits
    // buildImpulseResponse() uses for the indices. With fractions 0.5, 0.25 and 0.2, corner 5
    // weighs 0.5 x 0.75 x 0.2 = 0.075. The eight weights add up to 1 apart from rounding.
    for (int corner = 0; corner < 8; ++corner)
    {
        const float wr = RadialGrid::weightAt(radiusAxis, corner, 0);
        const float wa = RadialGrid::weightAt(angleAxis, corner, 1);
        const float wz = RadialGrid::weightAt(depthAxis, corner, 2);
        weights[std::size_t(corner)] = wa * wr * wz;
    }
}

const std::vector<float>& RadialIR3DCabinetProcessor::buildImpulseResponse()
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
                                                             RadialGrid::indexAt(depthAxis, corner, 2));
                             });

    return converter.convert(blend.data(), length, handler->sampleRate, getSampleRate());
}

void RadialIR3DCabinetProcessor::interpolateImpulseResponse()
{
    const auto& response = buildImpulseResponse();
    if (response.empty())
        cabinet.clearImpulseResponse();
    else
        cabinet.loadImpulseResponse(response.data(), int(response.size()));
}

void RadialIR3DCabinetProcessor::onSampleRateChanged(float newRate)
{
    // The loaded response was converted for the previous rate, so it is built again from the
    // unchanged weights.
    cabinet.setSampleRate(newRate);
    interpolateImpulseResponse();
}

void RadialIR3DCabinetProcessor::onMaximumBlockSizeChanged(int newSize)
{
    cabinet.setMaximumBlockSize(newSize);
}

void RadialIR3DCabinetProcessor::onReset()
{
    // The blended response already matches the position; blending again here would allocate on the audio
    // thread, where the engines' crossfader resets its retired core.
    cabinet.reset();
}

void RadialIR3DCabinetProcessor::renderMono(const float* in, float* out, int numSamples) noexcept
{
    cabinet.process(in, out, numSamples);
}

} // namespace Ferrox
