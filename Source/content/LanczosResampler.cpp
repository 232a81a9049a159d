/*
 * Resizes interleaved 8-bit images of one to four channels with a separable Lanczos filter, first
 * down the columns, then along the rows. resizeImage() settles scale and offset for each axis, has
 * planAxis() work out where each output pixel's kernel starts and which filter it uses, and runs
 * both passes through a float buffer. A FilterBank computes weights when a plan first asks for
 * them and owns them, so the banks have to outlive the plans that point into them.
 */
#include "content/LanczosResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int lanczosOrder = 3;
constexpr int fractionSteps = 1000; // filters per source pixel; slot 1000 is the next pixel's phase 0

/** The filters of one axis for one scale: one per quantised fractional position, computed on first use. */
class FilterBank
{
public:
    explicit FilterBank(double scale)
    {
        // scale counts source pixels per output pixel. Shrinking by 2 gives a frequency of 0.5, a
        // half length of 6 and 12 taps, so the kernel widens to cover the pixels being merged;
        // enlarging stays at 6 taps.
        frequency = scale <= 1.0 ? 1.0 : 1.0 / scale;
        halfLength = lanczosOrder / frequency;
        // The small subtraction keeps a rounding error in halfLength, such as 6.0000000001, from
        // adding a tap on each side.
        radius = (int)std::ceil(halfLength - 1e-9);
        taps = 2 * radius;
        // Sized once for all slots and not grown later, so pointers returned by filter() stay
        // valid while other slots are filled.
        filters.assign((size_t)(fractionSteps + 1) * (size_t)taps, 0.0f);
        made.assign(fractionSteps + 1, false);
    }

    [[nodiscard]] int getRadius() const noexcept { return radius; }
    [[nodiscard]] int getTaps() const noexcept { return taps; }

    const float* filter(int slot)
    {
        float* taps0 = filters.data() + (size_t)slot * (size_t)taps;
        if (!made[(size_t)slot])
        {
            make(slot, taps0);
            made[(size_t)slot] = true;
        }
        return taps0;
    }

private:
    void make(int slot, float* out) const
    {
        const double q = slot / (double)fractionSteps;
        const double pf = juce_pi() * frequency;
        double sum = 0.0;
        std::vector<double> w((size_t)taps);
        for (int j = 0; j < taps; ++j)
        {
            // Distance of tap j from the sample position: with radius 3 and q = 0.25 the taps lie
            // at -2.25, -1.25, -0.25, 0.75, 1.75 and 2.75.
            const double t = j - radius + 1 - q;
            double value;
            // At t = 0 the general formula is 0 / 0, and its limit is pf * pf / 3. Only the
            // outermost taps can lie beyond the half length: at 4.5 the radius is 5, and for q = 0
            // the last tap lies at 5 and gets 0.
            if (std::abs(t) < std::ldexp(1.0, -42))
                value = pf * pf / 3.0;
            else if ((j == 0 || j == taps - 1) && std::abs(t) > halfLength)
                value = 0.0;
            else
                value = std::sin(pf * t) * std::sin(pf * t / 3.0) / (t * t);
            w[(size_t)j] = value;
            sum += value;
        }
        // Weights that add up to 1 leave a flat area at its value, and the division also lets the
        // formula above omit constant factors.
        for (int j = 0; j < taps; ++j)
            out[j] = (float)(w[(size_t)j] / sum);
    }

    static constexpr double juce_pi() { return 3.141592653589793238462643383279502884; }

    double frequency = 1.0, halfLength = 3.0;
    int radius = 3, taps = 6;
    std::vector<float> filters;
    std::vector<bool> made;
};

/** Where each output pixel's kernel starts in the padded line, and its filter. */
struct AxisPlan
{
    std::vector<int> first;
    std::vector<const float*> filter;
    int leftPad = 0, rightPad = 0, taps = 0;
};

AxisPlan planAxis(FilterBank& bank, int outputs, int sourceLength, double scale, double offset)
{
    AxisPlan plan;
    const int r = bank.getRadius();
    plan.taps = bank.getTaps();
    const int floorOffset = (int)std::floor(offset);
    // Makes room for the first kernel to start at index 0 or later. Enlarging 100 pixels to 200
    // with centres aligned gives scale 0.5 and offset -0.25, so the floor is -1 and, at radius 3,
    // leftPad is 3 + 1 - 1 = 3.
    plan.leftPad = floorOffset >= r ? 0 : r - floorOffset - 1;
    const int lastFloor = (int)std::floor((outputs - 1) * scale + offset);
    // In the same case the last position is 199 * 0.5 - 0.25 = 99.25; its kernel reaches pixel
    // 102, three past the last one, and rightPad is 3 + 99 - 100 + 1 = 3.
    plan.rightPad = std::max(0, r + lastFloor - sourceLength + 1);
    plan.first.resize((size_t)outputs);
    plan.filter.resize((size_t)outputs);
    for (int i = 0; i < outputs; ++i)
    {
        const double x = i * scale + offset;
        const double fl = std::floor(x);
        plan.first[(size_t)i] = plan.leftPad + (int)fl - r + 1;
        // A fraction of 0.9996 rounds to slot 1000, which is why the bank holds fractionSteps + 1
        // filters.
        plan.filter[(size_t)i] = bank.filter((int)std::lround((x - fl) * fractionSteps));
    }
    return plan;
}

// A scale of 0 is derived from the lengths. A positive scale then shifts the offset so that pixel
// centres line up: 200 to 100 gives scale 2 and adds 0.5, so with no other offset output 0 samples
// midway between source pixels 0 and 1. A negative scale is used by its magnitude, with the offset
// left as passed.
void resolveScale(double& scale, double& offset, int sourceLength, int destinationLength)
{
    if (scale == 0.0)
        scale = (double)sourceLength / destinationLength;
    if (scale > 0.0)
        offset += (scale - 1.0) / 2.0;
    else
        scale = -scale;
}

/** Nearest integer, clamped to 0..255 (the clamp first, so adding a half and truncating rounds correctly). */
unsigned char toByte(float v)
{
    return (unsigned char)(int)(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

/** One output row of the horizontal pass: a dot product of each pixel's filter with the padded row. */
template <int channels, int fixedTaps = 0>
void horizontalRow(const AxisPlan& plan, const float* row, unsigned char* out, int outputs)
{
    // Enlarging always uses 6 taps: a compile-time count lets the compiler unroll the dot product.
    if constexpr (fixedTaps == 0)
        if (plan.taps == 6)
            return horizontalRow<channels, 6>(plan, row, out, outputs);
    const int taps = fixedTaps > 0 ? fixedTaps : plan.taps;
    for (int ox = 0; ox < outputs; ++ox)
    {
        const float* w = plan.filter[(size_t)ox];
        const float* in = row + plan.first[(size_t)ox] * channels;
        float acc[channels] = {};
        for (int j = 0; j < taps; ++j)
            for (int c = 0; c < channels; ++c)
                acc[c] += w[j] * in[j * channels + c];
        for (int c = 0; c < channels; ++c)
            out[ox * channels + c] = toByte(acc[c]);
    }
}
} // namespace

void resizeImage(const unsigned char* source, int sourceWidth, int sourceHeight, int sourceStride,
                 unsigned char* destination, int destinationWidth, int destinationHeight, int destinationStride,
                 int channels, double scaleX, double scaleY, double offsetX, double offsetY)
{
    if (destinationWidth < 1 || destinationHeight < 1 || channels < 1 || channels > 4)
        return;
    if (destinationStride <= 0)
        destinationStride = destinationWidth * channels;
    if (sourceWidth <= 0 || sourceHeight <= 0 || source == nullptr)
    {
        // Without a source the output pixels are zeroed; bytes between the end of a row and the
        // next stride are left alone.
        for (int y = 0; y < destinationHeight; ++y)
            std::memset(destination + (size_t)y * (size_t)destinationStride, 0, (size_t)(destinationWidth * channels));
        return;
    }
    if (sourceStride <= 0)
        sourceStride = sourceWidth * channels;

    resolveScale(scaleX, offsetX, sourceWidth, destinationWidth);
    resolveScale(scaleY, offsetY, sourceHeight, destinationHeight);

    FilterBank verticalBank(scaleY);
    FilterBank separateHorizontal(scaleX);
    // A filter depends only on scale and slot, so equal scales let both axes share one set of
    // weights even when their offsets differ.
    FilterBank& horizontalBank = scaleX == scaleY ? verticalBank : separateHorizontal;
    const auto vertical = planAxis(verticalBank, destinationHeight, sourceHeight, scaleY, offsetY);
    const auto horizontal = planAxis(horizontalBank, destinationWidth, sourceWidth, scaleX, offsetX);

    // Vertical pass, one output row at a time over whole source rows (rows outside the picture replicate its
    // first or last row), into intermediate rows that leave room for the horizontal padding.
    const int rowFloats = sourceWidth * channels;
    const int paddedPixels = horizontal.leftPad + sourceWidth + horizontal.rightPad;
    const int paddedFloats = paddedPixels * channels;
    // Starts at zero because the vertical pass adds into it, and stays float so that values
    // outside 0..255 are not cut off between the passes.
    std::vector<float> intermediate((size_t)destinationHeight * (size_t)paddedFloats);
    std::vector<float> sourceRowFloats;
    for (int oy = 0; oy < destinationHeight; ++oy)
    {
        float* out = intermediate.data() + (size_t)oy * (size_t)paddedFloats + (size_t)(horizontal.leftPad * channels);
        const float* w = vertical.filter[(size_t)oy];
        // Taking leftPad off again gives a true source row number, which can be negative until the
        // clamp below maps it to the edge row.
        const int firstRow = vertical.first[(size_t)oy] - vertical.leftPad;
        for (int j = 0; j < vertical.taps; ++j)
        {
            const float weight = w[j];
            if (weight == 0.0f)
                continue;
            const int row = std::clamp(firstRow + j, 0, sourceHeight - 1);
            const unsigned char* in = source + (size_t)row * (size_t)sourceStride;
            for (int e = 0; e < rowFloats; ++e)
                out[e] += weight * (float)in[e];
        }
    }

    // Horizontal pass: replicate the edge pixels into the padding, then one dot product per output pixel.
    for (int oy = 0; oy < destinationHeight; ++oy)
    {
        float* row = intermediate.data() + (size_t)oy * (size_t)paddedFloats;
        const float* firstPixel = row + horizontal.leftPad * channels;
        const float* lastPixel = firstPixel + (sourceWidth - 1) * channels;
        // The padding can be filled only after the vertical pass, since it repeats pixels that
        // pass has blended.
        for (int p = 0; p < horizontal.leftPad; ++p)
            std::memcpy(row + p * channels, firstPixel, sizeof(float) * (size_t)channels);
        for (int p = 0; p < horizontal.rightPad; ++p)
            std::memcpy(row + (horizontal.leftPad + sourceWidth + p) * channels, lastPixel,
                        sizeof(float) * (size_t)channels);

        unsigned char* out = destination + (size_t)oy * (size_t)destinationStride;
        // The row function needs the channel count at compile time. The check at the top admits 1
        // to 4, so the default case means 4.
        switch (channels)
        {
            case 1:
                horizontalRow<1>(horizontal, row, out, destinationWidth);
                break;
            case 2:
                horizontalRow<2>(horizontal, row, out, destinationWidth);
                break;
            case 3:
                horizontalRow<3>(horizontal, row, out, destinationWidth);
                break;
            default:
                horizontalRow<4>(horizontal, row, out, destinationWidth);
                break;
        }
    }
}
