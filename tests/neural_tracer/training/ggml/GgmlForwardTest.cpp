/*
 * Calls ggml_compute_forward directly, without a graph, to pin down which nodes it refuses and
 * which pass may write. A table of Refusal rows builds unacceptable nodes; one parameterized test
 * covers each node with a Sentinel, computes it and compares the text of the failed condition. The
 * other tests show that the INIT pass leaves results alone while the compute pass fills them, and
 * that map operations reach their registered functions. Where a sentinel is used the order
 * matters: build the node, place the sentinel, then compute.
 */
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using namespace Ferrox::test;

// Task 0 of 1 with no work buffer, so one call covers the whole result. initPass differs only in
// the pass type.
constexpr ggml_compute_params computePass { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
constexpr ggml_compute_params initPass { GGML_TASK_INIT, 0, 1, 0, nullptr };

// Sets the operation and sources without a builder's checks, so that operands a builder might
// reject reach the compute step. The result takes only the first two dimensions of src0, whatever
// shape src1 has.
ggml_tensor* handNode(ggml_context* ctx, ggml_op op, ggml_type type, ggml_tensor* src0, ggml_tensor* src1 = nullptr)
{
    ggml_tensor* const t = ggml_new_tensor_2d(ctx, type, src0->ne[0], src0->ne[1]);
    t->op = op;
    t->src[0] = src0;
    t->src[1] = src1;
    return t;
}

// Fills a node's data bytes with a sentinel and reports whether they are all still there.
struct Sentinel
{
    // Overwrites the node's data, so construct it after the node is built and before the call
    // under test. The tensor is only pointed to and belongs to its context.
    explicit Sentinel(ggml_tensor* tensor)
        : t(tensor)
    {
        std::memset(t->data, 0x5A, ggml_nbytes(t));
    }

    [[nodiscard]] bool intact() const
    {
        const auto* const bytes = static_cast<const std::uint8_t*>(t->data);
        for (std::size_t i = 0; i < ggml_nbytes(t); ++i)
            if (bytes[i] != 0x5A)
                return false;
        return true;
    }

    ggml_tensor* t;
};

struct Refusal
{
    const char* name;
    std::function<ggml_tensor*(ggml_context*)> makeNode;
    // Exact text of the assertion that must fire. An unconditional one reads "false" wherever it
    // stands, so a row expecting that text should have only one thing wrong with its node.
    const char* condition;
};

void unaryCopy(int n, float* dst, const float* a)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i];
}

class ForwardRefusalTest : public testing::TestWithParam<Refusal>
{
};

TEST_P(ForwardRefusalTest, RefusesBeforeWritingAnything)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const node = GetParam().makeNode(ctx.get());
    const Sentinel sentinel(node);
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&computePass, node); }), GetParam().condition);
    EXPECT_TRUE(sentinel.intact());
}

// Rows hold lambdas instead of nodes, because this array is initialized before a test has a
// context to allocate from.
const Refusal refusals[] = {
    { "AddQ81",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_Q8_1, 32, 2);
          return handNode(c, GGML_OP_ADD, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 2));
      },
      "false" },
    { "AddF16WithI32",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2);
          return handNode(c, GGML_OP_ADD, GGML_TYPE_F16, a, ggml_new_tensor_2d(c, GGML_TYPE_I32, 8, 2));
      },
      "false" },
    { "AddF16WithStridedF32",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 8);
          // Transposing 8 x 8 keeps the shape but swaps the strides: neighbours in a row of b now
          // lie a whole former row apart.
          ggml_tensor* const b = ggml_transpose(c, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8));
          return handNode(c, GGML_OP_ADD, GGML_TYPE_F16, a, b);
      },
      "false" },
    { "Add1NotScalar",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2);
          return handNode(c, GGML_OP_ADD1, GGML_TYPE_F32, a, ggml_new_tensor_1d(c, GGML_TYPE_F32, 2));
      },
      "ggml_is_scalar(src1)" },
    { "AccF16",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2);
          return handNode(c, GGML_OP_ACC, GGML_TYPE_F16, a, ggml_new_tensor_2d(c, GGML_TYPE_F16, 4, 2));
      },
      "false" },
    { "OutProdF16",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2);
          return handNode(c, GGML_OP_OUT_PROD, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2));
      },
      "false" },
    { "Conv2dF32",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3);
          return handNode(c, GGML_OP_CONV_2D, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8));
      },
      "false" },
    { "MulF16Src1BeforeSrc0",
      [](ggml_context* c)
      {
          // src0 is of a type without a kernel too: the src1 condition comes first.
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_I32, 8, 2);
          return handNode(c, GGML_OP_MUL, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2));
      },
      "src1->type == GGML_TYPE_F32 && \"only f32 src1 supported for now\"" },
    { "Pool2dStrideBelowKernel",
      [](ggml_context* c)
      {
          ggml_tensor* const node =
              handNode(c, GGML_OP_POOL_2D, GGML_TYPE_F32, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8));
          // The kernel size is 2 and the stride 1, so k0 and s0 differ and neighbouring windows
          // would overlap.
          const std::int32_t params[] = { 0, 2, 2, 1, 1, 0, 0 };
          std::memcpy(node->op_params, params, sizeof(params));
          return node;
      },
      "k0 == s0" },
    { "MapUnaryShape",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 3);
          // handNode would copy the shape of a, so this node is put together here to have 2 rows
          // against the source's 3.
          ggml_tensor* const node = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2);
          node->op = GGML_OP_MAP_UNARY;
          node->src[0] = a;
          ggml_set_map_function(node, reinterpret_cast<void (*)()>(&unaryCopy));
          return node;
      },
      "ggml_are_same_shape(src0, dst)" },
    { "MapUnaryF16",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2);
          ggml_tensor* const node = handNode(c, GGML_OP_MAP_UNARY, GGML_TYPE_F32, a);
          ggml_set_map_function(node, reinterpret_cast<void (*)()>(&unaryCopy));
          return node;
      },
      "false" },
    { "UnaryF16",
      [](ggml_context* c) { return ggml_unary(c, ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2), GGML_UNARY_OP_TANH); },
      "false" },
    { "UnaryCodeOutOfRange",
      [](ggml_context* c)
      {
          // ggml_unary keeps its code in op_params[0]. Building with a valid code and then
          // replacing it leaves the code as the only thing to refuse.
          ggml_tensor* const node = ggml_unary(c, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2), GGML_UNARY_OP_ABS);
          node->op_params[0] = 10;
          return node;
      },
      "false" },
    { "OperationCount",
      [](ggml_context* c)
      { return handNode(c, GGML_OP_COUNT, GGML_TYPE_F32, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2)); },
      "false" },
    { "OperationNumberAboveCount",
      [](ggml_context* c)
      {
          // The cast gives a number past GGML_OP_COUNT, so the dispatch has to refuse unknown
          // numbers as well as the count itself.
          return handNode(static_cast<ggml_context*>(c), static_cast<ggml_op>(82), GGML_TYPE_F32,
                          ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2));
      },
      "false" },
    // The tanh kernels check their operands before touching memory.
    { "AddAndTanhHalfOperand",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2);
          return handNode(c, GGML_OP_ADD_AND_TANH, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 2));
      },
      "src0->type == GGML_TYPE_F32 && src1->type == GGML_TYPE_F32 && dst->type == GGML_TYPE_F32" },
    { "AddAndTanhPermutedOperand",
      [](ggml_context* c)
      {
          // Square, so that the transposed operand keeps a matching shape and only its strides are
          // wrong.
          ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8);
          return handNode(c, GGML_OP_ADD_AND_TANH, GGML_TYPE_F32, a,
                          ggml_transpose(c, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8)));
      },
      "ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && ggml_is_contiguous(dst)" },
    { "AddAndTanhBackShorterGradient",
      [](ggml_context* c)
      {
          // The result takes its 8 x 4 shape from y, so src0 matches and only the 2-row gradient
          // breaks the condition.
          ggml_tensor* const y = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 4);
          return handNode(c, GGML_OP_ADD_AND_TANH_BACK, GGML_TYPE_F32, y, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2));
      },
      "ggml_are_same_shape(src0, dst) && ggml_are_same_shape(src1, dst)" },
    { "AddAndTrimPermuted",
      [](ggml_context* c)
      {
          ggml_tensor* const a = ggml_transpose(c, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8));
          return handNode(c, GGML_OP_ADD_AND_TRIM, GGML_TYPE_F32, a, ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 8));
      },
      "ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && ggml_is_contiguous(dst)" },
};

INSTANTIATE_TEST_SUITE_P(Table, ForwardRefusalTest, testing::ValuesIn(refusals), NamedRow());

TEST(GgmlForwardTest, MissingParamsAreRefused)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const x = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4);
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(nullptr, x); }), "params");
}

TEST(GgmlForwardTest, PassesWithoutWorkWriteNothing)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2);
    ggml_tensor* const b = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 2);
    fillRamp(a, 1);
    fillRamp(b, 2);
    ggml_tensor* const sum = handNode(c, GGML_OP_ADD_AND_TANH, GGML_TYPE_F32, a, b);
    ggml_tensor* const trimmed = ggml_add_and_trim(c, a, b, 3);
    ggml_tensor* const back = ggml_add_and_tanh_back(c, a, b);
    for (ggml_tensor* node : { sum, trimmed, back })
    {
        const Sentinel sentinel(node);
        ggml_compute_forward(&initPass, node);
        EXPECT_TRUE(sentinel.intact()) << ggml_op_name(node->op);
    }

    // The compute pass must write to the same node, or the loop above would also pass for a kernel
    // that does nothing. The comparison tolerates a few units in the last place, since tanh
    // implementations may round differently.
    ggml_compute_forward(&computePass, sum);
    EXPECT_FLOAT_EQ(ggml_get_f32_nd(sum, 3, 1, 0, 0),
                    std::tanh(ggml_get_f32_nd(a, 3, 1, 0, 0) + ggml_get_f32_nd(b, 3, 1, 0, 0)));
}

// The extra 1 tells a call of this function apart from an ordinary sum of a and b.
void addOne(int n, float* dst, const float* a, const float* b)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i] + 1.0f;
}

// Leaves a trace of its arguments: element ith receives nth + *userdata + a[0], so one element
// shows the task index, the task count and the user data. dst needs more than ith elements.
void custom2(ggml_tensor* dst, const ggml_tensor* a, const ggml_tensor*, int ith, int nth, void* userdata)
{
    ggml_set_f32_1d(dst, ith, static_cast<float>(nth) + *static_cast<float*>(userdata) + ggml_get_f32_1d(a, 0));
}

TEST(GgmlForwardTest, MapOperationsCallTheirFunctionsInTheComputePassOnly)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 3);
    ggml_tensor* const b = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 3);
    fillRamp(a, 3);
    fillRamp(b, 4);

    ggml_tensor* const binary = handNode(c, GGML_OP_MAP_BINARY, GGML_TYPE_F32, a, b);
    // The function goes in as a generic pointer, so the compiler cannot check that its signature
    // is the one the map operation calls.
    ggml_set_map_function(binary, reinterpret_cast<void (*)()>(&addOne));
    const Sentinel sentinel(binary);
    ggml_compute_forward(&initPass, binary);
    EXPECT_TRUE(sentinel.intact());
    ggml_compute_forward(&computePass, binary);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(ggml_get_f32_1d(binary, i), ggml_get_f32_1d(a, i) + ggml_get_f32_1d(b, i) + 1.0f);

    // Passed by address as user data, so it has to stay alive until the compute call.
    float extra = 10.0f;
    ggml_tensor* const custom = handNode(c, GGML_OP_MAP_CUSTOM2, GGML_TYPE_F32, a, b);
    ggml_set_map_function(custom, reinterpret_cast<void (*)()>(&custom2), -1, &extra);
    // Plays the last of three tasks. The other two are not run, so custom2 writes only element 2:
    // 3 + 10 + a[0].
    const ggml_compute_params task2 { GGML_TASK_COMPUTE, 2, 3, 0, nullptr };
    ggml_compute_forward(&task2, custom);
    EXPECT_EQ(ggml_get_f32_1d(custom, 2), 13.0f + ggml_get_f32_1d(a, 0));
}
} // namespace
