/*
 * Checks the network itself, apart from the training loop: sizes, weight order, exported JSON,
 * forward output and gradients. A helper places a model in CPU memory and runs one forward graph
 * over a given input, and other tests build their own graph on the same helper. Expected results
 * come from sources outside the graph: a table of sizes, the trace player behind a filter written
 * out by hand, a closed formula for a one-layer network, and a second graph with fused nodes.
 */
#include "neural_tracer/training/WaveNetModel.h"
#include "neural_tracer/training/TrainerCore.h"
#include "neural_tracer/training/TrainingConfigurations.h"
#include "neural_tracer/training/TrainingSession.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "core/NeuralTraceModel.h"

#include "TrainerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox;

// A model with real parameter memory but no training graph, and a forward graph over one input.
struct PlacedModel
{
    // The model is created twice from the same request. The first pass uses a measuring allocator,
    // which only adds up sizes, and the second places the tensors in a buffer of exactly that
    // size. Both passes must create the same tensors, or the buffer would not fit.
    explicit PlacedModel(const nlohmann::json& request)
    {
        // The last field turns off allocation in the context, so it holds only tensor
        // descriptions. Their data lives in the backend buffers, and a tensor has no memory until
        // an allocator has placed it.
        context = ggml_init({ TrainerCore::contextBytes, nullptr, true });
        cpu = ggml_backend_cpu_init();
        ggml_backend_cpu_set_n_threads(cpu, 2);
        ggml_allocr* measure = ggml_allocr_new_measure(256);
        const auto measured = WaveNetModel::create(GGML_TYPE_F32, context, measure, request);
        netBuffer = ggml_backend_alloc_buffer(cpu, ggml_allocr_max_size(measure));
        ggml_allocr_free(measure);
        netAllocator = ggml_allocr_new_from_buffer(netBuffer);
        model = WaveNetModel::create(GGML_TYPE_F32, context, netAllocator, request);
    }

    // Allocators go before the buffers they point into, buffers before the backend, and the
    // context last. The graph pair exists only if a graph was allocated. The model is a member and
    // is destroyed after this body, when the tensors are already gone, so its destructor must not
    // use them.
    ~PlacedModel()
    {
        if (graphAllocator != nullptr)
            ggml_allocr_free(graphAllocator);
        if (graphBuffer != nullptr)
            ggml_backend_buffer_free(graphBuffer);
        ggml_allocr_free(netAllocator);
        ggml_backend_buffer_free(netBuffer);
        ggml_backend_free(cpu);
        ggml_free(context);
    }

    // The model's output for input, which has R - 1 zeros put in front, so that output t sees input t.
    std::vector<float> run(const std::vector<float>& samples)
    {
        const int field = model->getReceptiveField();
        const auto length = static_cast<std::int64_t>(samples.size()) + field - 1;
        ggml_tensor* const in = ggml_new_tensor_3d(context, GGML_TYPE_F32, length, 1, 1);
        ggml_tensor* const out = model->forward(in);
        auto graph = std::make_unique<ggml_cgraph>();
        // Building the graph appends nodes to what the structure already holds, so its counts and
        // tables must start at zero.
        std::memset(graph.get(), 0, sizeof(ggml_cgraph));
        ggml_build_forward_impl(graph.get(), out);

        // Room for every node without reuse: simple, and small for one short input.
        std::size_t bytes = ggml_nbytes(in) + 256;
        for (int i = 0; i < graph->n_nodes; ++i)
            bytes += ggml_nbytes(graph->nodes[i]) + 256;
        // The list ends with a null pointer. Naming the input here makes the allocator place it
        // before the nodes are handled.
        ggml_tensor* inputs[] = { in, nullptr };
        ggml_tensor** inputLists[] = { inputs };
        ggml_cgraph* graphs[] = { graph.get() };
        graphBuffer = ggml_backend_alloc_buffer(cpu, bytes);
        graphAllocator = ggml_allocr_new_from_buffer(graphBuffer);
        ggml_allocr_alloc_graph(graphAllocator, graphs, 1, inputLists, nullptr);

        // Values can be written only now, after the allocation has given the tensor memory. With R
        // = 4, entries 0 to 2 are zero and entry 3 takes sample 0.
        for (std::int64_t t = 0; t < length; ++t)
            ggml_set_f32_1d(in, static_cast<int>(t),
                            t < field - 1 ? 0.0f : samples[static_cast<std::size_t>(t - field + 1)]);
        // EXPECT is used because ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_EQ(ggml_backend_graph_compute(cpu, graph.get()), GGML_EXIT_SUCCESS);
        EXPECT_EQ(out->ne[0], static_cast<std::int64_t>(samples.size()));
        std::vector<float> result(samples.size());
        for (std::size_t t = 0; t < result.size(); ++t)
            result[t] = ggml_get_f32_1d(out, static_cast<int>(t));
        return result;
    }

    ggml_context* context = nullptr;
    ggml_backend* cpu = nullptr;
    ggml_backend_buffer* netBuffer = nullptr;
    ggml_allocr* netAllocator = nullptr;
    ggml_backend_buffer* graphBuffer = nullptr;
    ggml_allocr* graphAllocator = nullptr;
    std::unique_ptr<WaveNetModel> model;
};

// One line of the expected table. The index is the position in the name, display name and
// configuration lists, which have to stay in step.
struct ConfigRow
{
    int index;
    const char* name;
    const char* displayName;
    std::size_t weights;
    int receptiveField;
};

class PredefinedConfigTest : public testing::TestWithParam<ConfigRow>
{
};

TEST_P(PredefinedConfigTest, HasTheTabledWeightsAndReceptiveField)
{
    const auto& row = GetParam();
    EXPECT_STREQ(predefinedConfigNames[static_cast<std::size_t>(row.index)], row.name);
    EXPECT_STREQ(predefinedConfigDisplayNames[static_cast<std::size_t>(row.index)], row.displayName);
    EXPECT_EQ(findPredefinedConfig(row.name), row.index);

    // No weights are given, so the model draws its own. Their count depends only on the
    // configuration.
    PlacedModel placed(nlohmann::json({ { "config", getPredefinedConfig(row.index) } }));
    EXPECT_EQ(placed.model->getNumParameters(), row.weights);
    EXPECT_EQ(placed.model->getReceptiveField(), row.receptiveField);
    const auto json = placed.model->toJson();
    EXPECT_EQ(json.at("weights").size(), row.weights);
    EXPECT_EQ(json.at("version"), "0.5.0");
}

// The trained model file plays in the trace player as the graph computes it: the player's output is
// the network's output through its 15 Hz high-pass, once its gain smoothers have settled. A lead-in of
// silence longer than the receptive field (plus the high-pass's settling) gives both the same history.
TEST_P(PredefinedConfigTest, ModelJsonPlaysTheGraphsForwardOutput)
{
    const auto& row = GetParam();
    const auto config = getPredefinedConfig(row.index);
    // Drawn weights: the impulse-response stages are not symmetric, so their tap order must match.
    const auto weights = PlacedModel(nlohmann::json({ { "config", config } })).model->toJson().at("weights");
    PlacedModel placed(nlohmann::json({ { "config", config }, { "weights", weights } }));
    auto json = placed.model->toJson();
    // The JSON comes from the bare model and not from a session, so the rate is added by hand. It
    // must be the 48 kHz used in the filter coefficients below.
    json["samplerate"] = 48000.0;

    const int lead = row.receptiveField + 9600;
    constexpr int length = 2000;
    auto input = test::pluckedString(lead + length, 48000, lead, 700);
    const auto graphOutput = placed.run(input);

    auto player = createNeuralTraceModel(json);
    player->prepare(512);
    // These 4800 samples are 100 ms at 48 kHz, played before the compared signal so that start-up
    // effects of the player do not enter the comparison.
    std::vector<double> silence(4800, 0.0);
    std::vector<double> ignored(silence.size());
    player->process(silence.data(), ignored.data(), static_cast<unsigned>(silence.size()), 3, false, 1.0f, 1.0f,
                    -100.0f);
    player->reset();
    std::vector<double> in(input.begin(), input.end());
    std::vector<double> out(in.size());
    player->process(in.data(), out.data(), static_cast<unsigned>(in.size()), 3, false, 1.0f, 1.0f, -100.0f);

    // Coefficients of a second-order high-pass from the bilinear transform, with the Q of a
    // Butterworth filter. At 15 Hz, K is about 0.00098, norm about 0.99861, a1 about -1.99722 and
    // a2 about 0.99723. The poles lie so close to 1 that the arithmetic is done in double.
    const double K = std::tan(15.0 * 3.14159265358979323846 / 48000.0);
    const double Q = 1.0 / std::sqrt(2.0);
    const double norm = 1.0 / (1.0 + K / Q + K * K);
    const double a1 = 2.0 * (K * K - 1.0) * norm;
    const double a2 = (1.0 - K / Q + K * K) * norm;
    double s1 = 0.0, s2 = 0.0, peak = 0.0, worst = 0.0;
    for (std::size_t t = 0; t < in.size(); ++t)
    {
        // Direct form II: w is the input after feedback, and s1 and s2 are its last two values.
        // The numerator is norm times 1, -2, 1, so a constant input fades to zero. The older value
        // must be moved on before the newer one is overwritten.
        const double w = graphOutput[t] - a1 * s1 - a2 * s2;
        const double expected = norm * w - 2.0 * norm * s1 + norm * s2;
        s2 = s1;
        s1 = w;
        // The filter state is updated during the lead-in as well. Only the comparison is skipped
        // there.
        if (t < static_cast<std::size_t>(lead))
            continue;
        peak = std::max(peak, std::abs(expected));
        worst = std::max(worst, std::abs(expected - out[t]));
    }
    // With a nearly silent output the relative limit below would compare little more than rounding
    // noise, so the signal must first be loud enough. The limit is 0.2 percent of the peak.
    ASSERT_GT(peak, 1e-4);
    EXPECT_LT(worst, 2e-3 * peak) << "peak " << peak;
}

// An impulse-response stage of N taps adds N weights and N - 1 samples of receptive field. From
// the standard model's 13802 and 4093, one stage of 128 taps gives 13930 and 4220, two give 14058
// and 4347, and one of 1024 gives 14826 and 5116.
INSTANTIATE_TEST_SUITE_P(
    Table, PredefinedConfigTest,
    testing::Values(
        ConfigRow { 0, "QMT_FEATHER", "Feather", 3026, 4093 }, ConfigRow { 1, "QMT_LIGHT", "Light", 6554, 4093 },
        ConfigRow { 2, "QMT_STANDARD", "Standard", 13802, 4093 },
        ConfigRow { 3, "QMT_STANDARD_WITH_IR", "Standard with IR", 13930, 4220 },
        ConfigRow { 4, "QMT_STANDARD_WITH_LONG_IR", "Standard with Long IR", 14826, 5116 },
        ConfigRow { 5, "QMT_LONG", "Long", 15154, 8189 }, ConfigRow { 6, "QMT_HEAVY", "Heavy", 30494, 4093 },
        ConfigRow { 7, "QMT_LONGANDHEAVY", "Long and Heavy", 33482, 8189 },
        ConfigRow { 8, "QMT_DEEP", "Deep", 23402, 10231 },
        ConfigRow { 9, "QMT_STANDARD_WITH_PRE_IR", "Standard with Pre IR", 13930, 4220 },
        ConfigRow { 10, "QMT_STANDARD_WITH_PRE_AND_POST_IR", "Standard with Pre and Post IR", 14058, 4347 }),
    [](const testing::TestParamInfo<ConfigRow>& row) { return std::string(row.param.name); });

TEST(WaveNetModelTest, OutOfRangeIndexGivesTheStandardConfiguration)
{
    // The valid indices are 0 to 10, so 11 is the first one past the end. Names are matched with
    // their case, and the -1 for an unknown name leads to the standard model when it is passed on
    // as an index.
    EXPECT_EQ(getPredefinedConfig(11), getPredefinedConfig(2));
    EXPECT_EQ(getPredefinedConfig(-1), getPredefinedConfig(2));
    EXPECT_EQ(findPredefinedConfig("qmt_standard"), -1);
}

TEST(WaveNetModelTest, ExportOfAnImportedModelReturnsTheListAndKeepsTheIrStagesAtTheEnds)
{
    const auto config = getPredefinedConfig(10);
    // The list is longer than needed by 5 values. Import takes the first 14058 and ignores the
    // rest, whereas a list that is too short is an error.
    std::vector<double> weights(14058 + 5);
    // Varying values reveal a swapped or shifted block, which a constant would hide. The order is
    // 128 pre-IR taps, 13802 network weights with the head scale last, then 128 post-IR taps, so
    // the head scale is at index 13929.
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = std::sin(0.37 * static_cast<double>(i)) * 0.3;
    weights[128 + 13801] = 0.75; // the head scale, just before the post-IR taps
    PlacedModel placed(nlohmann::json({ { "config", config }, { "weights", weights } }));

    const auto json = placed.model->toJson();
    const auto& exported = json.at("weights");
    ASSERT_EQ(exported.size(), 14058u);
    // The model stores floats, so each double is narrowed before the exact comparison.
    for (std::size_t i = 0; i < exported.size(); ++i)
        ASSERT_EQ(exported[i].get<double>(), static_cast<double>(static_cast<float>(weights[i]))) << i;
    // The exported config takes the head scale from the imported weight, not from the config in
    // the request. The value 0.75 is exact in float, so it can be compared directly.
    EXPECT_EQ(json.at("config").at("head_scale").get<double>(), 0.75);
    EXPECT_EQ(json.at("config").at("pre_ir_size"), 128);
    EXPECT_EQ(json.at("config").at("post_ir_size"), 128);
    EXPECT_EQ(placed.model->preIr->kernelSize, 128);
    // The file's first impulse-response tap weights the newest sample: the graph's last tap.
    EXPECT_FLOAT_EQ(ggml_get_f32_1d(placed.model->preIr->filter, 127), static_cast<float>(weights[0]));
    EXPECT_FLOAT_EQ(ggml_get_f32_1d(placed.model->preIr->filter, 0), static_cast<float>(weights[127]));
}

TEST(WaveNetModelTest, WritesTanhAndUngatedWhateverTheRequestSaid)
{
    auto config = test::tinyConfig();
    config["layers"][0]["activation"] = "Sigmoid";
    config["layers"][1]["gated"] = true;
    PlacedModel placed(nlohmann::json({ { "config", config } }));
    // The request's Sigmoid and gating are accepted but not used by the network, so the export
    // must name what it really computes. Otherwise a player would run the same weights through a
    // different formula.
    const auto written = placed.model->getConfigJson();
    for (const auto& array : written.at("layers"))
    {
        EXPECT_EQ(array.at("activation"), "Tanh");
        EXPECT_EQ(array.at("gated"), false);
    }
    // The scale passes through float on its way, so the expected value is 0.02 rounded to float
    // and not the double 0.02.
    EXPECT_EQ(written.at("head_scale").get<double>(), static_cast<double>(0.02f));
    EXPECT_TRUE(written.at("head").is_null());
    // A stage that is not present is left out of the JSON and not written with size 0.
    EXPECT_FALSE(written.contains("pre_ir_size"));
    EXPECT_EQ(written.at("layers")[0].at("head_bias"), false);
    EXPECT_EQ(written.at("layers")[1].at("head_bias"), true);
}

// The loss of a graph over two items and every parameter's gradient by name, from one backward pass.
std::map<std::string, std::vector<float>> lossAndGradients(const nlohmann::json& request, bool fuse)
{
    PlacedModel placed(request);
    ggml_context* const context = placed.context;
    const WaveNetModel& model = *placed.model;
    // Each item is 40 samples longer than the receptive field, which gives 41 outputs per item.
    // Two items make the gradients sum over the batch dimension too.
    ggml_tensor* const in = ggml_new_tensor_3d(context, GGML_TYPE_F32, model.getReceptiveField() + 40, 1, 2);
    ggml_tensor* const loss = ggml_sum(context, ggml_sqr(context, model.forward(in, fuse)));
    auto forwardGraph = std::make_unique<ggml_cgraph>();
    auto graph = std::make_unique<ggml_cgraph>();
    std::memset(forwardGraph.get(), 0, sizeof(ggml_cgraph));
    ggml_build_forward_impl(forwardGraph.get(), loss);
    // The backward pass walks the forward graph while it appends gradient nodes to the other one,
    // so the second graph has to start as a full copy of the first.
    std::memcpy(graph.get(), forwardGraph.get(), sizeof(ggml_cgraph));
    ggml_build_backward_expand(context, forwardGraph.get(), graph.get(), false, fuse);

    // The loss's gradient is an input too, so that no earlier node's result takes its place.
    std::size_t bytes = ggml_nbytes(in) + ggml_nbytes(loss->grad) + 512;
    for (int i = 0; i < graph->n_nodes; ++i)
        bytes += ggml_nbytes(graph->nodes[i]) + 256;
    ggml_tensor* inputs[] = { in, loss->grad, nullptr };
    ggml_tensor** inputLists[] = { inputs };
    ggml_cgraph* graphs[] = { graph.get() };
    placed.graphBuffer = ggml_backend_alloc_buffer(placed.cpu, bytes);
    placed.graphAllocator = ggml_allocr_new_from_buffer(placed.graphBuffer);
    ggml_allocr_alloc_graph(placed.graphAllocator, graphs, 1, inputLists, nullptr);
    // The flat index runs over both items, so the second continues the sine where the first ends
    // and the two differ.
    for (int t = 0; t < ggml_nelements(in); ++t)
        ggml_set_f32_1d(in, t, 0.6f * std::sin(0.23f * static_cast<float>(t)));
    // The derivative of the loss with respect to itself is 1, and every other gradient is computed
    // from it. It must be written after the allocation and before the graph is computed.
    ggml_set_f32(loss->grad, 1.0f);
    EXPECT_EQ(ggml_backend_graph_compute(placed.cpu, graph.get()), GGML_EXIT_SUCCESS);

    std::map<std::string, std::vector<float>> values { { "loss", { ggml_get_f32_1d(loss, 0) } } };
    for (int i = 0; i < graph->n_nodes; ++i)
        if (graph->nodes[i]->is_param)
        {
            const ggml_tensor* const gradient = graph->nodes[i]->grad;
            // Results are keyed by tensor name, so two parameters sharing a name would have their
            // elements joined in one list.
            auto& elements = values[graph->nodes[i]->name];
            for (int e = 0; e < ggml_nelements(gradient); ++e)
                elements.push_back(ggml_get_f32_1d(gradient, e));
        }
    return values;
}

// The CPU trainer's graph mixes each layer's condition inside its convolution and gives input
// gradients their addends; the WebGPU graph keeps the separate nodes. The loss and every gradient
// keep their bits, with a pre-IR stage so that the condition has a gradient of its own.
TEST(WaveNetModelTest, FusedNodesKeepTheLossAndGradientBits)
{
    auto config = test::tinyConfig();
    config["pre_ir_size"] = 5;
    // Both graphs need the same weights. Two models left to draw their own could differ for that
    // reason alone.
    const auto drawn = PlacedModel(nlohmann::json({ { "config", config } })).model->toJson().at("weights");
    const nlohmann::json request = { { "config", config }, { "weights", drawn } };
    const auto separate = lossAndGradients(request, false);
    const auto fused = lossAndGradients(request, true);
    // Two maps without gradients would also compare equal, so this makes sure that the parameters
    // were really found.
    EXPECT_GT(separate.size(), 20u);
    EXPECT_EQ(fused, separate);
}

TEST(WaveNetModelTest, OneLayerModelHeadIsThatLayersOutput)
{
    // With one channel and one layer the output can be written as a formula. The kernel of 2 taps
    // with dilation 3 reaches (2 - 1) * 3 = 3 samples back, which gives the receptive field of 4.
    // No head bias means that no weight for it appears in the list.
    const auto config = nlohmann::json::parse(R"({"head_scale": 1.0, "layers": [
        {"input_size": 1, "condition_size": 1, "head_size": 1, "channels": 1, "kernel_size": 2,
         "dilations": [3], "head_bias": false}]})");
    // Weights: rechannel 1, conv filter (2 taps) and bias, mixer, 1x1 and bias, head rechannel, head scale.
    const std::vector<double> weights = { 1.0, 0.5, 0.25, 0.1, 0.2, 0.3, 0.0, 2.0, 1.0 };
    PlacedModel placed(nlohmann::json({ { "config", config }, { "weights", weights } }));
    ASSERT_EQ(placed.model->getReceptiveField(), 4);
    const std::vector<float> input = { 1.0f, -0.5f, 0.25f, 0.8f, 0.3f };
    const auto output = placed.run(input);
    for (std::size_t t = 0; t < input.size(); ++t)
    {
        // Tap 0 weights the sample 3 steps back, tap 1 the newest.
        const float past = t >= 3 ? input[t - 3] : 0.0f;
        // Without a pre-IR stage the condition is the input itself, so the mixer adds 0.2 *
        // input[t]. At t = 3 the sum is 0.5 + 0.2 + 0.1 + 0.16 = 0.96, z is about 0.7443 and the
        // output about 1.4886. The 1x1 weight of 0.3 has no effect, because no layer follows.
        const float z = std::tanh(0.5f * past + 0.25f * input[t] + 0.1f + 0.2f * input[t]);
        EXPECT_NEAR(output[t], 2.0f * z, 1e-5f) << t;
    }
}
} // namespace
