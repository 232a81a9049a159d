#pragma once

#include "neural_tracer/training/WaveNetModel.h"
#include "neural_tracer/training/ggml/GgmlAlloc.h"
#include "neural_tracer/training/ggml/GgmlBackend.h"
#include "neural_tracer/training/ggml/GgmlGraph.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

namespace Ferrox
{

/** The compute device chosen for a run. */
struct TrainingBackendChoice
{
    /** The device backend, or none to compute on the CPU backend. Owned by the caller. */
    ggml_backend* gpu = nullptr;
    /** Whether the chosen device computes 16-bit tensors. */
    bool supportsHalfPrecision = false;
};

/**
    Chooses the compute device: with useGpu the WebGPU backend when its library, an adapter and a
    device are there; otherwise (or without useGpu) none, so that the trainer computes on its CPU
    backend in 32 bits. A GPU request that falls back writes one line naming the reason to standard
    error. @worker
*/
[[nodiscard]] TrainingBackendChoice chooseComputeDevice(bool useGpu);

/**
    Everything one training run computes with: the tensor context (records only), the backends,
    the WaveNet model, the input/target/loss tensors, the forward and training graphs and three
    buffers — "mBuffFixed" (input, target, loss and constants), "mBuffNet" (the parameters) and
    "mBuffGraph" (intermediate values, gradients and optimiser state), sized once by a measuring
    build of an identical model.

    Built on the caller of TrainingSession::configure, then used only by the session's worker.
*/
class TrainerCore
{
public:
    /** Bytes of the tensor context: records only, and the single-value constants of the backward rules. */
    static constexpr std::size_t contextBytes = 4194304;

    /**
        Builds the core for segments of segment samples, batch segments per batch (@worker).
        cpuThreads is the CPU backend's thread count (0: its default of 4).
        Throws (std::exception, nothing left allocated) on an inconsistent or malformed request:
        a wrong JSON type, a configuration refused by WaveNetModel::checkConfig, too few "weights"
        or "optimizer_data", or a constant of the backward pass that cannot be moved to the fixed
        buffer.
    */
    TrainerCore(const nlohmann::json& request, std::uint64_t segment, std::uint64_t batch, bool useGpu,
                int cpuThreads = 0);
    ~TrainerCore();

    TrainerCore(const TrainerCore&) = delete;
    TrainerCore& operator=(const TrainerCore&) = delete;

    /** Computes one graph on the compute backend; throws std::runtime_error when the computation fails. */
    void compute(ggml_cgraph* graph);

    [[nodiscard]] std::size_t getFixedBufferSize() const;
    [[nodiscard]] std::size_t getNetBufferSize() const;
    [[nodiscard]] std::size_t getGraphBufferSize() const;

    ggml_backend* cpuBackend = nullptr;
    ggml_backend* gpuBackend = nullptr;
    ggml_backend* computeBackend = nullptr;
    ggml_context* context = nullptr;
    ggml_type elementType = GGML_TYPE_F32;
    float gradientScale = 1.0f;
    std::unique_ptr<WaveNetModel> model;
    ggml_tensor* input = nullptr;
    ggml_tensor* target = nullptr;
    ggml_tensor* lossScale = nullptr;
    ggml_tensor* loss = nullptr;
    std::unique_ptr<ggml_cgraph> forwardGraph;
    std::unique_ptr<ggml_cgraph> trainingGraph;

    ggml_backend_buffer* fixedBuffer = nullptr;
    ggml_backend_buffer* netBuffer = nullptr;
    ggml_backend_buffer* graphBuffer = nullptr;
    ggml_allocr* fixedAllocator = nullptr;
    ggml_allocr* netAllocator = nullptr;
    ggml_allocr* graphAllocator = nullptr;

private:
    void buildGraphs();
    void fixConstants();
    void restoreOptimizerData(const nlohmann::json& data);
    void release() noexcept;
};

} // namespace Ferrox
