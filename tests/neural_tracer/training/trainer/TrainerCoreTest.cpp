/*
 * Builds TrainerCore objects from small JSON requests and looks straight at their tensors, graphs
 * and backends. The numeric tests fill the input or target tensor, compute the forward or training
 * graph, then read the loss and gradients. Where weights or optimizer data go into a request, a
 * first core supplies their number or values for the one built next. Construction prints a memory
 * report, so several tests capture stdout around it.
 */
#include "neural_tracer/training/TrainerCore.h"
#include "neural_tracer/training/TrainingConfigurations.h"

#include "platform/webgpu/WebGpuLibrary.h"

#include "TrainerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox;

nlohmann::json tinyRequest()
{
    return { { "config", test::tinyConfig() } };
}

// Fills target slot b with a ramp and returns the sum of squares.
double fillTarget(const TrainerCore& core)
{
    double sum = 0.0;
    for (int b = 0; b < core.target->ne[2]; ++b)
        for (int t = 0; t < core.target->ne[0]; ++t)
        {
            // The values run from -0.08 to 0.08 in slot 0 and from -0.16 to 0.16 in slot 1, so
            // each batch slot adds a different amount to the sum. The sum is kept in double but
            // squares the same float that the tensor receives.
            const float v = 0.01f * static_cast<float>((t % 17) - 8) * static_cast<float>(b + 1);
            ggml_set_f32_nd(core.target, t, 0, b, 0, v);
            sum += static_cast<double>(v) * v;
        }
    return sum;
}

TEST(TrainerCoreTest, StandardModelAtFullSizeHasTheTabledTensorsAndFixedBuffer)
{
    testing::internal::CaptureStdout();
    TrainerCore core({ { "config", getPredefinedConfig(standardConfigIndex) } }, 8192, 16, false, 1);
    const auto printed = testing::internal::GetCapturedStdout();

    // The input exceeds the target by the context the model looks back on: 12284 - 8192 = 4092
    // samples ahead of the first output.
    EXPECT_EQ(core.input->ne[0], 12284);
    EXPECT_EQ(core.input->ne[1], 1);
    EXPECT_EQ(core.input->ne[2], 16);
    EXPECT_EQ(core.target->ne[0], 8192);
    EXPECT_EQ(core.target->ne[2], 16);
    EXPECT_EQ(core.getFixedBufferSize(), 1314052u);
    EXPECT_EQ(core.model->getNumParameters(), 13802u);
    EXPECT_EQ(core.computeBackend, core.cpuBackend);
    EXPECT_EQ(core.elementType, GGML_TYPE_F32);
    EXPECT_NE(printed.find("Total RAM used: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("MB\n"), std::string::npos) << printed;

    // The backward constants were moved where the backend reaches them.
    for (int i = 0; i < core.trainingGraph->n_leafs; ++i)
        EXPECT_NE(core.trainingGraph->leafs[i]->buffer, nullptr) << core.trainingGraph->leafs[i]->name;
}

TEST(TrainerCoreTest, LossOfAZeroModelIsTheMeanSquareOfTheTargetTimesTheGradientScale)
{
    auto request = tinyRequest();
    TrainerCore probe(request, 64, 2, false, 1);
    // Zero weights make the output 0, so the error is the target itself. The probe is built just
    // to learn how many weights the request must carry.
    request["weights"] = std::vector<double>(probe.model->getNumParameters(), 0.0);

    for (const double scale : { 1.0, 2560000.0 })
    {
        request["precision"] = { { "gradient_scale", scale } };
        TrainerCore core(request, 64, 2, false, 1);
        const double sum = fillTarget(core);
        core.compute(core.forwardGraph.get());
        // 64 samples times 2 batch slots. The loss is divided by its scale before the comparison,
        // so one relative tolerance serves both 1 and 2560000.
        const double mse = sum / (64.0 * 2.0);
        EXPECT_NEAR(ggml_get_f32_1d(core.loss, 0) / scale, mse, mse * 1e-5) << scale;
    }
}

// On several threads, runs of per-item nodes are computed item by item, while the validation graph
// reuses the memory of results it no longer needs: both graphs' losses and every gradient keep the
// bits of one thread, with a batch that four threads cannot share evenly.
TEST(TrainerCoreTest, GraphsKeepTheBitsOfOneThreadOnFour)
{
    testing::internal::CaptureStdout();
    auto request = tinyRequest();
    // Puts one core's weights into the request so that both runs start from identical values;
    // without them a difference could come from the initial weights instead of the threads.
    request["weights"] = TrainerCore(request, 48, 5, false, 1).model->toJson().at("weights");
    const auto run = [&request](int threads)
    {
        TrainerCore core(request, 48, 5, false, threads);
        for (int b = 0; b < core.input->ne[2]; ++b)
            for (int t = 0; t < core.input->ne[0]; ++t)
                ggml_set_f32_nd(core.input, t, 0, b, 0, 0.7f * std::sin(0.31f * static_cast<float>(t + 5 * b)));
        fillTarget(core);
        // The training graph also holds the Adam step nodes, so the forward loss is read before
        // that graph runs and can change the weights.
        core.compute(core.forwardGraph.get());
        std::vector<float> values { ggml_get_f32_1d(core.loss, 0) };
        core.compute(core.trainingGraph.get());
        values.push_back(ggml_get_f32_1d(core.loss, 0));
        for (int i = 0; i < core.trainingGraph->n_nodes; ++i)
            if (const ggml_tensor* const node = core.trainingGraph->nodes[i]; node->is_param)
                for (int e = 0; e < ggml_nelements(node->grad); ++e)
                    values.push_back(ggml_get_f32_1d(node->grad, e));
        return values;
    };
    const auto one = run(1);
    const auto four = run(4);
    testing::internal::GetCapturedStdout();
    // Two of the values are losses, so a count above 100 shows that gradients were really
    // gathered.
    EXPECT_GT(one.size(), 100u);
    EXPECT_EQ(four, one);
}

TEST(TrainerCoreTest, CpuBackendRunsFourThreadsWhateverTheCoresUnlessACountIsNamed)
{
    // The cast relies on cpuBackend being ggml's CPU backend, whose context holds the thread
    // count.
    const auto threadsOf = [](const TrainerCore& core)
    { return static_cast<const ggml_backend_cpu_context*>(core.cpuBackend->context)->n_threads; };
    testing::internal::CaptureStdout();
    const TrainerCore byDefault(tinyRequest(), 32, 2, false);
    const TrainerCore named(tinyRequest(), 32, 2, false, 3);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(threadsOf(byDefault), 4);
    EXPECT_EQ(threadsOf(named), 3);
}

TEST(TrainerCoreTest, GpuAskedWithoutAnAdapterTrainsOnTheCpuIn32Bits)
{
    webgpu::setLibraryPath("/nonexistent/libwebgpu_wrapper.so");
    testing::internal::CaptureStderr();
    auto request = tinyRequest();
    request["precision"] = { { "low", true }, { "gradient_scale", 2560000.0 } };
    TrainerCore gpuAsked(request, 32, 2, true, 1);
    const auto printed = testing::internal::GetCapturedStderr();
    webgpu::setLibraryPath("");
    EXPECT_EQ(gpuAsked.gpuBackend, nullptr);
    EXPECT_EQ(gpuAsked.computeBackend, gpuAsked.cpuBackend);
    EXPECT_EQ(gpuAsked.elementType, GGML_TYPE_F32);
    // The low precision is dropped along with the GPU, but the requested gradient scale is kept.
    EXPECT_EQ(gpuAsked.gradientScale, 2560000.0f);
    EXPECT_NE(printed.find("training on the CPU backend"), std::string::npos) << printed;

    // Text where an object is expected counts as no setting: 32-bit elements and a scale of 1.
    request["precision"] = "low";
    TrainerCore text(request, 32, 2, false, 1);
    EXPECT_EQ(text.elementType, GGML_TYPE_F32);
    EXPECT_EQ(text.gradientScale, 1.0f);
}

TEST(TrainerCoreTest, OptimizerDataRestoresTheMomentsInNodeOrder)
{
    auto request = tinyRequest();
    std::size_t moments = 0;
    {
        TrainerCore probe(request, 32, 2, false, 1);
        // Each Adam step node belongs to one trained tensor and keeps two moments per value, hence
        // the factor 2.
        for (int i = 0; i < probe.trainingGraph->n_nodes; ++i)
            if (probe.trainingGraph->nodes[i]->op == GGML_OP_SPECIAL_ADAM_STEP)
                moments += 2 * static_cast<std::size_t>(ggml_nelements(probe.trainingGraph->nodes[i]));
        // Neither the head scale nor the very last 1x1 mixer (2 x 2 + 2 values, whose output no one reads)
        // is trained.
        ASSERT_EQ(moments, 2 * (probe.model->getNumParameters() - 1 - 6));
    }

    // Three surplus values must be accepted without disturbing the ones before them. The values
    // rise steadily, so a moment restored to the wrong place shows up.
    std::vector<double> data(moments + 3);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = 0.001 * static_cast<double>(i);
    request["optimizer_data"] = data;
    TrainerCore core(request, 32, 2, false, 1);
    std::vector<float> read;
    for (int i = 0; i < core.trainingGraph->n_nodes; ++i)
        if (const ggml_tensor* node = core.trainingGraph->nodes[i]; node->op == GGML_OP_SPECIAL_ADAM_STEP)
        {
            // For each node, all values of src[2] come before those of src[3]. Data laid out in
            // another order would restore the wrong moments.
            appendTensorValues(read, node->src[2]);
            appendTensorValues(read, node->src[3]);
        }
    ASSERT_EQ(read.size(), moments);
    for (std::size_t i = 0; i < moments; ++i)
        ASSERT_EQ(read[i], static_cast<float>(data[i])) << i;

    data.resize(moments - 1);
    request["optimizer_data"] = data;
    try
    {
        TrainerCore shortData(request, 32, 2, false, 1);
        FAIL() << "a short optimizer_data was accepted";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "numel <= raw_data.size()");
    }
}
} // namespace
