/*
 * Copies one segment of a recording pair into one slot of the input and target tensors, with zeros
 * wherever the segment or the history before it reaches outside the recording.
 */
#include "neural_tracer/training/TrainingData.h"

#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ferrox
{

namespace
{
void writeSlot(const ggml_tensor* tensor, int slot, const float* values, std::int64_t count, std::int64_t length)
{
    if (tensor->type == GGML_TYPE_F32 && tensor->nb[0] == sizeof(float))
    {
        // nb[2] is the byte distance between slots, so padding after a row is skipped correctly.
        auto* row =
            reinterpret_cast<float*>(static_cast<char*>(tensor->data) + static_cast<std::size_t>(slot) * tensor->nb[2]);
        std::memcpy(row, values, static_cast<std::size_t>(count) * sizeof(float));
        std::fill(row + count, row + length, 0.0f);
        return;
    }
    // Other element types, such as 16-bit, go through the setter, which converts each value.
    for (std::int64_t j = 0; j < length; ++j)
        ggml_set_f32_nd(tensor, static_cast<int>(j), 0, slot, 0, j < count ? values[j] : 0.0f);
}
} // namespace

void SampleSet::fillBatchSlot(const ggml_tensor* inputTensor, const ggml_tensor* targetTensor, int slot,
                              std::uint64_t segment) const
{
    const std::int64_t length = targetTensor->ne[0];
    const std::int64_t context = inputTensor->ne[0] - length;
    const auto start = static_cast<std::int64_t>(segment) * length;
    const auto total = static_cast<std::int64_t>(count);
    // With 20000 samples and a length of 8192, segment 2 starts at 16384 and has 3616 real
    // samples; a segment past the end has 0.
    const std::int64_t real = std::clamp<std::int64_t>(total - start, 0, length);

    // The input column: context, then the segment; zeros outside the set.
    thread_local std::vector<float> column;
    // The buffer is reused by later calls on the thread, so it must be zeroed each time.
    column.assign(static_cast<std::size_t>(context + length), 0.0f);
    for (std::int64_t j = 0; j < context; ++j)
        if (const auto i = start - context + j; i >= 0 && i < total)
            column[static_cast<std::size_t>(j)] = input[static_cast<std::size_t>(i)];
    if (real > 0)
        std::copy_n(input.data() + start, real, column.data() + context);
    writeSlot(inputTensor, slot, column.data(), context + length, context + length);
    writeSlot(targetTensor, slot, real > 0 ? target.data() + start : nullptr, real, length);
}

} // namespace Ferrox
