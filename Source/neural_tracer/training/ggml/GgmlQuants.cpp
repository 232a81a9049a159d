/*
 * Packs float rows into blocks of small integer codes with a per-block scale, unpacks them again,
 * and takes dot products directly on the packed form. The symmetric formats store a scale d only,
 * while q4_1 and q5_1 add the block minimum m. The dot products pair a 4-, 5- or 8-bit row with an
 * 8-bit one: q8_0 for the symmetric formats, and q8_1, which carries a precomputed sum, for those
 * with a minimum. Only whole blocks are processed, so lengths must be multiples of the block size.
 */
#include "neural_tracer/training/ggml/GgmlQuants.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// The element of largest magnitude, sign kept; the first one on ties.
float signedAbsMax(const float* x, int count)
{
    // For {-3, 3} the result is -3, because the comparison is strict. A block of zeros gives 0.
    float amax = 0.0f;
    float max = 0.0f;
    for (int j = 0; j < count; ++j)
    {
        const float v = x[j];
        if (amax < std::fabs(v))
        {
            amax = std::fabs(v);
            max = v;
        }
    }
    return max;
}

void minMax(const float* x, int count, float& min, float& max)
{
    min = FLT_MAX;
    max = -FLT_MAX;
    for (int j = 0; j < count; ++j)
    {
        min = std::min(min, x[j]);
        max = std::max(max, x[j]);
    }
}

// A zero scale maps to 0 instead of infinity, so a block of zeros, or a constant one in the
// minimum formats, gets valid codes.
float inverse(float d)
{
    return d != 0.0f ? 1.0f / d : 0.0f;
}

// Conversion toward zero to an 8-bit signed integer, capped at cap.
std::uint8_t truncCapped(float v, int cap)
{
    // Callers add an offset ending in .5, so truncation acts as rounding to nearest. That offset
    // also keeps the argument from going negative, which is why only the upper end is capped.
    return static_cast<std::uint8_t>(std::min<int>(cap, static_cast<std::int8_t>(v)));
}

// The four bytes are copied because a byte array need not be aligned for a 32-bit read. writeWord
// uses the same host byte order, so the two round-trip.
std::uint32_t readWord(const std::uint8_t (&bytes)[4])
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

void writeWord(std::uint8_t (&bytes)[4], std::uint32_t word)
{
    std::memcpy(bytes, &word, sizeof(word));
}

// Splits 5-bit quants into the low nibbles (qs) and the bit-4 word (qh).
template <typename Block>
void packFiveBits(const std::uint8_t (&q)[32], Block& block)
{
    // Code 19 at element 0 leaves 3 in the low nibble and sets bit 0 of qh; code 5 at element 16
    // puts 5 in the high nibble and leaves bit 16 clear. qs[0] is then 0x53.
    std::uint32_t qh = 0;
    for (int j = 0; j < 16; ++j)
    {
        block.qs[j] = static_cast<std::uint8_t>((q[j] & 0x0F) | ((q[j + 16] & 0x0F) << 4));
        qh |= static_cast<std::uint32_t>((q[j] & 0x10) >> 4) << j;
        qh |= static_cast<std::uint32_t>((q[j + 16] & 0x10) >> 4) << (j + 16);
    }
    writeWord(block.qh, qh);
}

// The 5-bit quant of element j (0..31) of a q5 block.
template <typename Block>
int fiveBitQuant(const Block& block, std::uint32_t qh, int j)
{
    // Exact reverse of packFiveBits: from qs[0] = 0x53 and bit 0 of qh set, element 0 gives 3 + 16
    // = 19 and element 16 gives 5. qh is passed in so that the word is read once per block.
    const int low = j < 16 ? (block.qs[j] & 0x0F) : (block.qs[j - 16] >> 4);
    return low | static_cast<int>(((qh >> j) & 1u) << 4);
}

template <typename Block>
void quantizeQ8(const float* x, Block& block, float& d)
{
    float amax = 0.0f;
    for (int j = 0; j < 32; ++j)
        amax = std::max(amax, std::fabs(x[j]));
    // Codes run from -127 to 127, symmetric about zero. With a largest magnitude of 2.54 the scale
    // is 0.02 and the value 1 becomes 50. d goes back as a float so that the caller decides how to
    // store it.
    d = amax / 127.0f;
    const float id = inverse(d);
    for (int j = 0; j < 32; ++j)
        block.qs[j] = static_cast<std::int8_t>(std::round(x[j] * id));
}
} // namespace

void quantize_row_q4_0_reference(const float* x, block_q4_0* y, int k)
{
    for (int i = 0; i < k / QK4_0; ++i, x += QK4_0)
    {
        // Dividing by -8 puts the largest element at code 0, the end with one step more. For a
        // peak of 4, d is -0.5: 4 gets code 0 and decodes exactly, while -4 reaches 16, is capped
        // to 15 and decodes to -3.5.
        const float d = signedAbsMax(x, QK4_0) / -8.0f;
        const float id = inverse(d);
        // The codes are computed from the unrounded scale; only the stored copy is rounded to
        // half, and decoding uses that copy.
        y[i].d = ggml_fp32_to_fp16(d);
        for (int j = 0; j < QK4_0 / 2; ++j)
        {
            const std::uint8_t q0 = truncCapped(x[j] * id + 8.5f, 15);
            const std::uint8_t q1 = truncCapped(x[j + QK4_0 / 2] * id + 8.5f, 15);
            y[i].qs[j] = static_cast<std::uint8_t>(q0 | (q1 << 4));
        }
    }
}

void quantize_row_q4_1_reference(const float* x, block_q4_1* y, int k)
{
    for (int i = 0; i < k / QK4_1; ++i, x += QK4_1)
    {
        float min = 0.0f;
        float max = 0.0f;
        minMax(x, QK4_1, min, max);
        // Fifteen steps span the block from minimum to maximum. With minimum 1 and maximum 16 the
        // step is 1, so 8.6 gets code 8 and decodes to 9. A constant block gets codes 0 and
        // decodes to the minimum.
        const float d = (max - min) / 15.0f;
        const float id = inverse(d);
        y[i].d = ggml_fp32_to_fp16(d);
        y[i].m = ggml_fp32_to_fp16(min);
        for (int j = 0; j < QK4_1 / 2; ++j)
        {
            const std::uint8_t q0 = truncCapped((x[j] - min) * id + 0.5f, 15);
            const std::uint8_t q1 = truncCapped((x[j + QK4_1 / 2] - min) * id + 0.5f, 15);
            y[i].qs[j] = static_cast<std::uint8_t>(q0 | (q1 << 4));
        }
    }
}

void quantize_row_q5_0_reference(const float* x, block_q5_0* y, int k)
{
    for (int i = 0; i < k / QK5_0; ++i, x += QK5_0)
    {
        // Same scheme as q4_0 with codes 0 to 31 and zero at 16. For a peak of 8, d is -0.5; -8
        // would reach 32, is capped to 31 and decodes to -7.5.
        const float d = signedAbsMax(x, QK5_0) / -16.0f;
        const float id = inverse(d);
        y[i].d = ggml_fp32_to_fp16(d);
        std::uint8_t q[32];
        for (int j = 0; j < QK5_0; ++j)
            q[j] = truncCapped(x[j] * id + 16.5f, 31);
        packFiveBits(q, y[i]);
    }
}

void quantize_row_q5_1_reference(const float* x, block_q5_1* y, int k)
{
    for (int i = 0; i < k / QK5_1; ++i, x += QK5_1)
    {
        float min = 0.0f;
        float max = 0.0f;
        minMax(x, QK5_1, min, max);
        // The maximum lands on 31 + 0.5 and truncates to 31, so the cap matters only when rounding
        // pushes the value higher.
        const float d = (max - min) / 31.0f;
        const float id = inverse(d);
        y[i].d = ggml_fp32_to_fp16(d);
        y[i].m = ggml_fp32_to_fp16(min);
        std::uint8_t q[32];
        for (int j = 0; j < QK5_1; ++j)
            q[j] = truncCapped((x[j] - min) * id + 0.5f, 31);
        packFiveBits(q, y[i]);
    }
}

void quantize_row_q8_0_reference(const float* x, block_q8_0* y, int k)
{
    for (int i = 0; i < k / QK8_0; ++i, x += QK8_0)
    {
        float d = 0.0f;
        quantizeQ8(x, y[i], d);
        y[i].d = ggml_fp32_to_fp16(d);
    }
}

void quantize_row_q8_1_reference(const float* x, block_q8_1* y, int k)
{
    for (int i = 0; i < k / QK8_1; ++i, x += QK8_1)
    {
        float d = 0.0f;
        quantizeQ8(x, y[i], d);
        int sum = 0;
        for (int j = 0; j < QK8_1; ++j)
            sum += y[i].qs[j];
        // d stays in full precision here, unlike in q8_0. s is the sum of the decoded elements,
        // which the dot products multiply by the other row's minimum.
        y[i].d = d;
        y[i].s = d * static_cast<float>(sum);
    }
}

// The untyped versions give all formats one common signature. y must point to storage for k /
// block size blocks of the matching type.
void quantize_row_q4_0(const float* x, void* y, int k)
{
    quantize_row_q4_0_reference(x, static_cast<block_q4_0*>(y), k);
}

void quantize_row_q4_1(const float* x, void* y, int k)
{
    quantize_row_q4_1_reference(x, static_cast<block_q4_1*>(y), k);
}

void quantize_row_q5_0(const float* x, void* y, int k)
{
    quantize_row_q5_0_reference(x, static_cast<block_q5_0*>(y), k);
}

void quantize_row_q5_1(const float* x, void* y, int k)
{
    quantize_row_q5_1_reference(x, static_cast<block_q5_1*>(y), k);
}

void quantize_row_q8_0(const float* x, void* y, int k)
{
    quantize_row_q8_0_reference(x, static_cast<block_q8_0*>(y), k);
}

void quantize_row_q8_1(const float* x, void* y, int k)
{
    quantize_row_q8_1_reference(x, static_cast<block_q8_1*>(y), k);
}

void dequantize_row_q4_0(const void* vx, float* y, int k)
{
    const auto* x = static_cast<const block_q4_0*>(vx);
    for (int i = 0; i < k / QK4_0; ++i, y += QK4_0)
    {
        const float d = ggml_lookup_fp16_to_fp32(x[i].d);
        for (int j = 0; j < QK4_0 / 2; ++j)
        {
            // Low nibbles hold the first half of the block and high nibbles the second, as the
            // quantiser wrote them. Subtracting 8 restores the sign before scaling.
            y[j] = static_cast<float>((x[i].qs[j] & 0x0F) - 8) * d;
            y[j + QK4_0 / 2] = static_cast<float>((x[i].qs[j] >> 4) - 8) * d;
        }
    }
}

void dequantize_row_q4_1(const void* vx, float* y, int k)
{
    const auto* x = static_cast<const block_q4_1*>(vx);
    for (int i = 0; i < k / QK4_1; ++i, y += QK4_1)
    {
        const float d = ggml_lookup_fp16_to_fp32(x[i].d);
        const float m = ggml_lookup_fp16_to_fp32(x[i].m);
        for (int j = 0; j < QK4_1 / 2; ++j)
        {
            y[j] = static_cast<float>(x[i].qs[j] & 0x0F) * d + m;
            y[j + QK4_1 / 2] = static_cast<float>(x[i].qs[j] >> 4) * d + m;
        }
    }
}

void dequantize_row_q5_0(const void* vx, float* y, int k)
{
    const auto* x = static_cast<const block_q5_0*>(vx);
    for (int i = 0; i < k / QK5_0; ++i, y += QK5_0)
    {
        const float d = ggml_lookup_fp16_to_fp32(x[i].d);
        const std::uint32_t qh = readWord(x[i].qh);
        // Code 16 stands for zero, the counterpart of the 16.5 offset used when quantising.
        for (int j = 0; j < QK5_0; ++j)
            y[j] = static_cast<float>(fiveBitQuant(x[i], qh, j) - 16) * d;
    }
}

void dequantize_row_q5_1(const void* vx, float* y, int k)
{
    const auto* x = static_cast<const block_q5_1*>(vx);
    for (int i = 0; i < k / QK5_1; ++i, y += QK5_1)
    {
        const float d = ggml_lookup_fp16_to_fp32(x[i].d);
        const float m = ggml_lookup_fp16_to_fp32(x[i].m);
        const std::uint32_t qh = readWord(x[i].qh);
        for (int j = 0; j < QK5_1; ++j)
            y[j] = static_cast<float>(fiveBitQuant(x[i], qh, j)) * d + m;
    }
}

void dequantize_row_q8_0(const void* vx, float* y, int k)
{
    const auto* x = static_cast<const block_q8_0*>(vx);
    for (int i = 0; i < k / QK8_0; ++i, y += QK8_0)
    {
        const float d = ggml_lookup_fp16_to_fp32(x[i].d);
        for (int j = 0; j < QK8_0; ++j)
            y[j] = static_cast<float>(x[i].qs[j]) * d;
    }
}

void ggml_vec_dot_q4_0_q8_0(int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q4_0*>(vx);
    const auto* y = static_cast<const block_q8_0*>(vy);
    float sumf = 0.0f;
    // One index walks both rows, so the two block types must cover the same number of elements.
    for (int i = 0; i < n / QK8_0; ++i)
    {
        int sumi = 0;
        for (int j = 0; j < QK8_0 / 2; ++j)
        {
            sumi += ((x[i].qs[j] & 0x0F) - 8) * y[i].qs[j];
            sumi += ((x[i].qs[j] >> 4) - 8) * y[i].qs[j + QK8_0 / 2];
        }
        // The block's products are summed exactly as integers and scaled once. With codes from -8
        // to 7 against at most 127 in magnitude, 32 products stay within 32512, far inside an int.
        sumf += static_cast<float>(sumi) * ggml_lookup_fp16_to_fp32(x[i].d) * ggml_lookup_fp16_to_fp32(y[i].d);
    }
    *s = sumf;
}

void ggml_vec_dot_q4_1_q8_1(int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q4_1*>(vx);
    const auto* y = static_cast<const block_q8_1*>(vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_1; ++i)
    {
        int sumi = 0;
        for (int j = 0; j < QK8_1 / 2; ++j)
        {
            sumi += (x[i].qs[j] & 0x0F) * y[i].qs[j];
            sumi += (x[i].qs[j] >> 4) * y[i].qs[j + QK8_1 / 2];
        }
        // Expands the sum of (dx * qx + m) * dy * qy into dx * dy * sum(qx * qy) + m * dy *
        // sum(qy). The last factor is the stored s, so the minimum costs one multiplication per
        // block.
        sumf += ggml_lookup_fp16_to_fp32(x[i].d) * y[i].d * static_cast<float>(sumi) +
                ggml_lookup_fp16_to_fp32(x[i].m) * y[i].s;
    }
    *s = sumf;
}

void ggml_vec_dot_q5_0_q8_0(int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q5_0*>(vx);
    const auto* y = static_cast<const block_q8_0*>(vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_0; ++i)
    {
        const std::uint32_t qh = readWord(x[i].qh);
        int sumi = 0;
        // The offset 16 is removed from each code before multiplying, so no correction term is
        // needed after the loop.
        for (int j = 0; j < QK8_0; ++j)
            sumi += (fiveBitQuant(x[i], qh, j) - 16) * y[i].qs[j];
        sumf += static_cast<float>(sumi) * ggml_lookup_fp16_to_fp32(x[i].d) * ggml_lookup_fp16_to_fp32(y[i].d);
    }
    *s = sumf;
}

void ggml_vec_dot_q5_1_q8_1(int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q5_1*>(vx);
    const auto* y = static_cast<const block_q8_1*>(vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_1; ++i)
    {
        const std::uint32_t qh = readWord(x[i].qh);
        int sumi = 0;
        // Codes are used unsigned here, since the offset of the block is carried by m and enters
        // through y[i].s below.
        for (int j = 0; j < QK8_1; ++j)
            sumi += fiveBitQuant(x[i], qh, j) * y[i].qs[j];
        sumf += ggml_lookup_fp16_to_fp32(x[i].d) * y[i].d * static_cast<float>(sumi) +
                ggml_lookup_fp16_to_fp32(x[i].m) * y[i].s;
    }
    *s = sumf;
}

void ggml_vec_dot_q8_0_q8_0(int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q8_0*>(vx);
    const auto* y = static_cast<const block_q8_0*>(vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_0; ++i)
    {
        int sumi = 0;
        for (int j = 0; j < QK8_0; ++j)
            sumi += x[i].qs[j] * y[i].qs[j];
        // Both scales are halves widened through the lookup. The integer sum is at most 32 * 127 *
        // 127 = 516128 for blocks written by quantizeQ8.
        sumf += static_cast<float>(sumi) * ggml_lookup_fp16_to_fp32(x[i].d) * ggml_lookup_fp16_to_fp32(y[i].d);
    }
    *s = sumf;
}
