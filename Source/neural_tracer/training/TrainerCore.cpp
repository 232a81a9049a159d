/*
 * Sets up and tears down what one training run computes with, and runs its graphs. The constructor
 * builds the model and both graphs twice: first against measuring allocators to learn the byte
 * counts, then against buffers of those sizes, so both passes must create the same tensors. Input,
 * target, loss and constants live in a fixed buffer that is real from the start and serves both
 * passes. Constants of the backward pass are then moved there, saved optimiser state is restored,
 * and the buffers are registered with the compute backend that compute() uses.
 */
#include "neural_tracer/training/TrainerCore.h"

#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/wgpu/GgmlBackendChooser.h"
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"
#include "platform/SpecialFolders.h"
#include "platform/webgpu/WebGpuLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace Ferrox
{

namespace
{
// The zeroed record starts with no nodes and no leafs, so the build functions append from the
// beginning.
std::unique_ptr<ggml_cgraph> newGraph()
{
    auto graph = std::make_unique<ggml_cgraph>();
    std::memset(graph.get(), 0, sizeof(ggml_cgraph));
    return graph;
}

/**
    A measuring allocator whose fictitious range lies far above the one of ggml_allocr_new_measure. The
    parameters of the measured model and the graph values of the measured graphs then never share an
    address, which the graph allocator compares to recognise operations that run in place.
*/
ggml_allocr* newParameterMeasure(std::size_t alignment)
{
    // The range runs from 2^62 to 2^62 + 2^61 and is no real memory: with measure set, the
    // allocator only hands out addresses and tracks the highest use. The shift needs 64-bit
    // pointers.
    constexpr std::uintptr_t base = std::uintptr_t(1) << 62;
    ggml_allocr* const alloc = ggml_allocr_new(reinterpret_cast<void*>(base), std::size_t(1) << 61, alignment);
    alloc->measure = true;
    return alloc;
}

// Throws instead of asserting, so that a constant of an unexpected form ends the constructor
// through its catch block and releases everything.
void requireConstant(bool condition, const char* text)
{
    if (!condition)
        throw std::runtime_error(std::string("Training graph constant cannot be placed: ") + text);
}
} // namespace

TrainingBackendChoice chooseComputeDevice(bool useGpu)
{
    if (!useGpu)
        return {};
    // An installed product keeps the WebGPU library with its shared data.
    if (const auto common =
            Ferrox::platform::getSpecialFolderPath(Ferrox::platform::SpecialFolder::commonApplicationData);
        !common.empty())
        Ferrox::webgpu::setSharedDataFolder(common + "/Qorvane/Brevant");
    // The chooser falls back to a CPU backend of its own (after its log line); the core has one already.
    ggml_backend* const chosen = chooseTrainingBackend(true);
    // No backend and a CPU backend mean the same here: the empty choice makes the caller fall back
    // to the CPU backend it already holds.
    if (chosen == nullptr || ggml_backend_is_cpu(chosen))
    {
        if (chosen != nullptr)
            ggml_backend_free(chosen);
        return {};
    }
    // The caller takes ownership; TrainerCore keeps the pointer in gpuBackend and frees it in
    // release().
    return { chosen, true };
}

TrainerCore::TrainerCore(const nlohmann::json& request, std::uint64_t segment, std::uint64_t batch, bool useGpu,
                         int cpuThreads)
{
    try
    {
        // The whole "precision" object is optional: without it, or if it is not an object, the run
        // uses 32 bits and a gradient scale of 1. A member of the wrong JSON type throws from
        // get().
        bool lowPrecision = false;
        if (request.contains("precision") && request.at("precision").is_object())
        {
            const auto& precision = request.at("precision");
            if (precision.contains("low"))
                lowPrecision = precision.at("low").get<bool>();
            if (precision.contains("gradient_scale"))
                gradientScale = precision.at("gradient_scale").get<float>();
        }
        // The negated form refuses NaN as well as 0 and negative values. A scale of 0 would make
        // the loss and its gradients zero.
        if (!(gradientScale > 0.0f))
            throw std::invalid_argument("gradient_scale must be above 0");
        // Both values divide the loss scale below and size the tensors, so neither may be 0.
        if (segment == 0 || batch == 0)
            throw std::invalid_argument("segment length and batch size must be at least 1");

        // The last argument keeps tensor data out of the context. Its records are not reset
        // between the two builds, so contextBytes has to hold both sets.
        context = ggml_init({ contextBytes, nullptr, true });
        if (context == nullptr)
            throw std::runtime_error("No tensor context is free");

        // The CPU backend starts with its four threads; only a test or a benchmark asks for others.
        cpuBackend = ggml_backend_cpu_init();
        if (cpuThreads > 0)
            ggml_backend_cpu_set_n_threads(cpuBackend, cpuThreads);
        const auto choice = chooseComputeDevice(useGpu);
        gpuBackend = choice.gpu;
        // An alias of one of the two backends, so release() clears it without freeing it.
        computeBackend = gpuBackend != nullptr ? gpuBackend : cpuBackend;
        // The CPU kernels compute 32-bit tensors only.
        elementType = lowPrecision && choice.supportsHalfPrecision ? GGML_TYPE_F16 : GGML_TYPE_F32;
        // Alignments are powers of two, so the largest of them also satisfies the smaller ones and
        // one layout suits both backends.
        std::size_t alignment =
            gpuBackend != nullptr ? std::max<std::size_t>(256, ggml_backend_get_alignment(gpuBackend)) : 256;
        alignment = std::max(alignment, ggml_backend_get_alignment(cpuBackend));

        netAllocator = newParameterMeasure(alignment);
        graphAllocator = ggml_allocr_new_measure(alignment);

        // Measuring build: the same model and graphs, counted but neither written nor drawn.
        model = WaveNetModel::create(elementType, context, netAllocator, request);
        const auto field = static_cast<std::int64_t>(model->getReceptiveField());
        const auto segmentLength = static_cast<std::int64_t>(segment);
        const auto batchSize = static_cast<std::int64_t>(batch);

        // Four bytes for each sample of input (field - 1 + segment) and target (segment). With a
        // field of 4093, a segment of 8192 and a batch of 1 that is 20476 * 4 = 81904 bytes, and
        // 85492 with the addend. Everything else placed by fixedAllocator must fit in the same
        // buffer, so a new fixed tensor needs this size checked.
        fixedBuffer = ggml_backend_alloc_buffer(
            cpuBackend, static_cast<std::size_t>((field - 1 + 2 * segmentLength) * batchSize * 4 + 3588));
        fixedAllocator = ggml_allocr_new_from_buffer(fixedBuffer);

        // The input is longer than the target by field - 1 samples, the history that the first
        // output needs: with a field of 4093, 8192 targets take 12284 inputs.
        input = requireTensor(ggml_new_tensor_3d(context, elementType, segmentLength + field - 1, 1, batchSize));
        target = requireTensor(ggml_new_tensor_3d(context, elementType, segmentLength, 1, batchSize));
        lossScale = requireTensor(ggml_new_tensor_1d(context, elementType, 1));
        ggml_set_name(input, "input");
        ggml_set_name(target, "target");
        ggml_set_name(lossScale, "loss_scale");
        for (ggml_tensor* t : { input, target, lossScale })
        {
            // A tensor of this context has no data until an allocator places it, so it can only be
            // zeroed afterwards.
            ggml_allocr_alloc(fixedAllocator, t);
            ggml_set_zero(t);
        }
        // Turns the sum of squares into their mean, times the gradient scale: 8192 samples, a
        // batch of 16 and a scale of 1 give 1 / 131072.
        ggml_set_f32_1d(lossScale, 0, gradientScale / static_cast<float>(segmentLength * batchSize));

        buildGraphs();
        {
            // The training graph contains the forward nodes, so both graphs are placed in one call
            // and share one buffer.
            ggml_cgraph* graphs[] = { forwardGraph.get(), trainingGraph.get() };
            const std::size_t graphBytes = ggml_allocr_alloc_graph(graphAllocator, graphs, 2, nullptr, nullptr);
            ggml_allocr_free(graphAllocator);
            // Cleared straight after the free, so that a throw before the replacement exists does
            // not make release() free it again. The parameter allocator below is swapped in the
            // same way.
            graphAllocator = nullptr;
            graphBuffer = ggml_backend_alloc_buffer(cpuBackend, graphBytes);
            graphAllocator = ggml_allocr_new_from_buffer(graphBuffer);
        }

        const std::size_t netBytes = ggml_allocr_max_size(netAllocator);
        ggml_allocr_free(netAllocator);
        netAllocator = nullptr;
        netBuffer = ggml_backend_alloc_buffer(cpuBackend, netBytes);
        netAllocator = ggml_allocr_new_from_buffer(netBuffer);

        // Real build: parameters get their memory and their drawn or imported values.
        model = WaveNetModel::create(elementType, context, netAllocator, request);
        // Replaces the loss and both graphs of the measuring pass; input, target and lossScale are
        // kept.
        buildGraphs();
        {
            ggml_cgraph* graphs[] = { forwardGraph.get(), trainingGraph.get() };
            ggml_allocr_alloc_graph(graphAllocator, graphs, 2, nullptr, nullptr);
        }
        fixConstants();
        // The derivative of the loss by itself, from which the backward pass starts. It can be
        // written only now that the second build has placed this tensor.
        ggml_set_f32(loss->grad, 1.0f);

        if (request.contains("optimizer_data"))
            restoreOptimizerData(request.at("optimizer_data"));

        // Registered last, because fixConstants still adds to the fixed buffer and the largest
        // tensor sizes are final only after all placing.
        ggml_backend_add_buffer(computeBackend, "mBuffFixed", ggml_backend_buffer_get_base(fixedBuffer),
                                ggml_backend_buffer_get_size(fixedBuffer), ggml_allocr_max_tensor_size(fixedAllocator));
        ggml_backend_add_buffer(computeBackend, "mBuffNet", ggml_backend_buffer_get_base(netBuffer),
                                ggml_backend_buffer_get_size(netBuffer), ggml_allocr_max_tensor_size(netAllocator));
        ggml_backend_add_buffer(computeBackend, "mBuffGraph", ggml_backend_buffer_get_base(graphBuffer),
                                ggml_backend_buffer_get_size(graphBuffer), ggml_allocr_max_tensor_size(graphAllocator));

        const double megabytes =
            static_cast<double>(getGraphBufferSize() + getFixedBufferSize() + getNetBufferSize() + contextBytes) /
            1048576.0;
        char text[64];
        std::snprintf(text, sizeof(text), "%g", megabytes);
        std::cout << "Total RAM used: " << text << "MB" << std::endl;
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the cleanup has
        // to happen here.
        release();
        throw;
    }
}

TrainerCore::~TrainerCore()
{
    release();
}

// Frees allocators before the buffers they hand out from, and buffers before the backends that
// made them. The null checks let it run on a half-built object, and clearing the pointers makes a
// second call harmless.
void TrainerCore::release() noexcept
{
    for (ggml_allocr** alloc : { &fixedAllocator, &netAllocator, &graphAllocator })
        if (*alloc != nullptr)
        {
            ggml_allocr_free(*alloc);
            *alloc = nullptr;
        }
    for (ggml_backend_buffer** buffer : { &fixedBuffer, &netBuffer, &graphBuffer })
        if (*buffer != nullptr)
        {
            ggml_backend_buffer_free(*buffer);
            *buffer = nullptr;
        }
    if (gpuBackend != nullptr)
        ggml_backend_free(gpuBackend);
    if (cpuBackend != nullptr)
        ggml_backend_free(cpuBackend);
    gpuBackend = cpuBackend = computeBackend = nullptr;
    if (context != nullptr)
        ggml_free(context);
    context = nullptr;
    model.reset();
}

// Builds loss = lossScale * sum((model(input) - target)^2), the forward graph that computes it,
// and the training graph that adds the backward pass and the Adam steps. Both passes call it, so
// its result may depend only on state that is the same in each.
void TrainerCore::buildGraphs()
{
    // The squares are summed in their [segment, 1, batch] shape: rows are padded to whole vectors, so
    // flattening a segment length that is not a multiple of the padding (7526 at 44.1 kHz) would count
    // the padding as samples, and its gradient could not be shaped back.
    // The CPU kernels' fused nodes (same bits); the WebGPU backend has no kernels of them.
    const bool fuse = gpuBackend == nullptr;
    ggml_tensor* const difference = ggml_sub(context, model->forward(input, fuse), target);
    loss = ggml_scale(context, ggml_sum(context, ggml_sqr(context, difference)), lossScale);
    ggml_set_name(loss, "loss");
    // The loss and its gradient stay out of the graph buffer, where memory is reused during a
    // computation: the loss is read afterwards, and the gradient is written once and must last for
    // later steps. Both builds place a pair, so the fixed buffer holds two.
    ggml_allocr_alloc(fixedAllocator, loss);
    ggml_allocr_alloc(fixedAllocator, loss->grad);

    forwardGraph = newGraph();
    ggml_build_forward_impl(forwardGraph.get(), loss);
    trainingGraph = newGraph();
    // The training graph starts as a copy of the forward nodes, so computing it alone also yields
    // the loss.
    std::memcpy(trainingGraph.get(), forwardGraph.get(), sizeof(ggml_cgraph));
    ggml_build_backward_expand(context, forwardGraph.get(), trainingGraph.get(), false, fuse);
    // Comes after the backward expansion, because the steps use the gradients that it adds.
    ggml_graph_add_adam_steps(context, trainingGraph.get());
}

void TrainerCore::fixConstants()
{
    // The backward rules make single-value constants in the context's own memory, which no backend
    // can reach: move each into the fixed buffer.
    ggml_cgraph* const graph = trainingGraph.get();
    for (int i = 0; i < graph->n_leafs; ++i)
    {
        ggml_tensor* const constant = graph->leafs[i];
        // Runs after the graphs have been placed, so a leaf without a buffer is one that no
        // allocator has handled.
        if (constant->buffer != nullptr)
            continue;
        requireConstant(constant->ne[0] == 1, "tensor_to_fix->ne[0] == 1");
        requireConstant(constant->ne[1] == 1, "tensor_to_fix->ne[1] == 1");
        requireConstant(constant->ne[2] == 1, "tensor_to_fix->ne[2] == 1");
        requireConstant(constant->ne[3] == 1, "tensor_to_fix->ne[3] == 1");
        requireConstant(constant->type == GGML_TYPE_F32, "tensor_to_fix->type == GGML_TYPE_F32");
        // Read while the tensor still points into the context's memory and has its 32-bit type;
        // both change below.
        const float value = ggml_get_f32_1d(constant, 0);
        if (elementType == GGML_TYPE_F16)
        {
            // The constant must match the 16-bit tensors it is combined with. Halving the strides
            // follows the element size, from 4 bytes to 2.
            constant->type = GGML_TYPE_F16;
            for (auto& stride : constant->nb)
                stride /= 2;
        }
        // Detaches the tensor from the context so that the allocator can give it a place; the
        // saved value is then written in the tensor's new type.
        constant->data = nullptr;
        ggml_allocr_alloc(fixedAllocator, constant);
        ggml_set_f32_1d(constant, 0, value);
    }
}

// Fills the state tensors of the Adam steps from one flat list: for each step in node order,
// source 2 and then source 3. A change in the order of nodes or sources would assign saved values
// to the wrong tensors.
void TrainerCore::restoreOptimizerData(const nlohmann::json& data)
{
    auto values = data.get<std::vector<float>>();
    ggml_cgraph* const graph = trainingGraph.get();
    for (int i = 0; i < graph->n_nodes; ++i)
    {
        ggml_tensor* const node = graph->nodes[i];
        if (node->op != GGML_OP_SPECIAL_ADAM_STEP)
            continue;
        importTensorValues(values, node->src[2]);
        importTensorValues(values, node->src[3]);
    }
}

void TrainerCore::compute(ggml_cgraph* graph)
{
    if (ggml_backend_graph_compute(computeBackend, graph) != GGML_EXIT_SUCCESS)
    {
        // The failure text is asked of the backend that ran the graph, as each kind has its own
        // function for it.
        const char* failure = ggml_backend_is_cpu(computeBackend) ? ggml_backend_cpu_get_failure(computeBackend)
                                                                  : ggml_backend_wgpu_get_failure(computeBackend);
        throw std::runtime_error(std::string("Training graph computation failed: ") + failure);
    }
}

// Gives 0 while there is no buffer, like the two getters below.
std::size_t TrainerCore::getFixedBufferSize() const
{
    return fixedBuffer != nullptr ? ggml_backend_buffer_get_size(fixedBuffer) : 0;
}

std::size_t TrainerCore::getNetBufferSize() const
{
    return netBuffer != nullptr ? ggml_backend_buffer_get_size(netBuffer) : 0;
}

std::size_t TrainerCore::getGraphBufferSize() const
{
    return graphBuffer != nullptr ? ggml_backend_buffer_get_size(graphBuffer) : 0;
}

} // namespace Ferrox
