/*
 * Tests how a tensor expression is flattened into a graph's node and leaf lists, and the address
 * hash table used to spot tensors already seen. The graph tests build tensors in a context pool,
 * pass the final one to ggml_build_forward_impl and compare the positions in nodes, leafs and
 * grads with the order expected from a sources-first walk. Further calls of ggml_visit_parents
 * extend the same graph. Capacity limits are checked by filling a table or list completely and
 * then comparing the text of the condition that fails on one more entry.
 */
#include "neural_tracer/training/ggml/GgmlGraph.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Ferrox::test::failedCondition;
using Ferrox::test::ggmlRecordBytes;
using Ferrox::test::makeGgmlContext;

// A graph record is large: made zero-filled on the heap.
std::unique_ptr<ggml_cgraph> makeGraph(ggml_cgraph_eval_order order = GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT)
{
    auto graph = std::make_unique<ggml_cgraph>();
    // The order is read while the sources are walked, so it has to be set before the graph is
    // built.
    graph->order = order;
    return graph;
}

// Addresses that are never dereferenced: only their value modulo the table size matters.
ggml_tensor* fakeAddress(std::uintptr_t value)
{
    return reinterpret_cast<ggml_tensor*>(value);
}

std::vector<std::string> nodeNames(const ggml_cgraph& graph)
{
    std::vector<std::string> names;
    for (int i = 0; i < graph.n_nodes; ++i)
        names.emplace_back(graph.nodes[i]->name);
    return names;
}

TEST(GgmlHashSetTest, CollisionsMoveToTheNextSlotAndWrap)
{
    auto table = std::make_unique<ggml_tensor*[]>(GGML_GRAPH_HASHTABLE_SIZE);
    const std::uintptr_t last = GGML_GRAPH_HASHTABLE_SIZE - 1;
    // The three values leave the same remainder, last, when divided by the table size, so they
    // share the final slot as their home. a takes it, b is pushed on to slot 0, and the search for
    // absent has to pass both before the empty slot 1 ends it.
    ggml_tensor* const a = fakeAddress(last + 16 * GGML_GRAPH_HASHTABLE_SIZE);
    ggml_tensor* const b = fakeAddress(last + 32 * GGML_GRAPH_HASHTABLE_SIZE);
    ggml_tensor* const absent = fakeAddress(last + 48 * GGML_GRAPH_HASHTABLE_SIZE);

    // Insert returns whether the address was already present: false for a first insert, true for
    // the repeat of b.
    EXPECT_FALSE(ggml_hash_insert(table.get(), a));
    EXPECT_FALSE(ggml_hash_insert(table.get(), b));
    EXPECT_TRUE(ggml_hash_insert(table.get(), b));
    EXPECT_EQ(table[last], a);
    EXPECT_EQ(table[0], b); // wrapped past the end
    EXPECT_TRUE(ggml_hash_contains(table.get(), a));
    EXPECT_TRUE(ggml_hash_contains(table.get(), b));
    EXPECT_FALSE(ggml_hash_contains(table.get(), absent));
}

TEST(GgmlHashSetTest, FullTableIsRefused)
{
    auto table = std::make_unique<ggml_tensor*[]>(GGML_GRAPH_HASHTABLE_SIZE);
    // Counting starts at 1 because address 0 would be a null pointer, which marks an empty slot.
    for (std::uintptr_t i = 1; i <= GGML_GRAPH_HASHTABLE_SIZE; ++i)
        ASSERT_FALSE(ggml_hash_insert(table.get(), fakeAddress(16 * i)));
    // 16 * (size + 1) leaves the same remainder as 16, so the search starts at an occupied slot.
    // With no empty slot to end it, it must stop after one lap: the lookup answers false and the
    // insert fails its condition.
    const auto extra = fakeAddress(16 * (GGML_GRAPH_HASHTABLE_SIZE + 1));
    EXPECT_FALSE(ggml_hash_contains(table.get(), extra));
    EXPECT_EQ(failedCondition([&] { ggml_hash_insert(table.get(), extra); }), "i < GGML_GRAPH_HASHTABLE_SIZE");
    // A stored address is found before the lap is over, so repeating it still works on a full
    // table.
    EXPECT_TRUE(ggml_hash_insert(table.get(), fakeAddress(16)));
}

class GgmlGraphTest : public testing::Test
{
protected:
    // gtest constructs a new fixture for each test, so names and gradients set on tensors in one
    // test do not reach another.
    Ferrox::test::GgmlContextPtr ctx = makeGgmlContext(1 << 20, true);

    ggml_tensor* f32(std::int64_t ne0 = 4) { return ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, ne0); }
};

TEST_F(GgmlGraphTest, SharedOperandIsListedOnceBeforeItsUsers)
{
    ggml_tensor* const x = f32();
    ggml_tensor* const y = f32();
    // out reaches shared twice, through square and directly. The walk goes down from out to
    // square, shared, x and y and appends a tensor after its sources, which gives shared, square,
    // out; the second arrival at shared finds it already visited.
    ggml_tensor* const shared = ggml_add(ctx.get(), x, y);
    ggml_tensor* const square = ggml_sqr(ctx.get(), shared);
    ggml_tensor* const out = ggml_sub(ctx.get(), square, shared);

    auto graph = makeGraph();
    ggml_build_forward_impl(graph.get(), out);
    ASSERT_EQ(graph->n_nodes, 3);
    EXPECT_EQ(graph->nodes[0], shared);
    EXPECT_EQ(graph->nodes[1], square);
    EXPECT_EQ(graph->nodes[2], out);
    // Unnamed tensors are named after their list and index when they are appended.
    EXPECT_EQ(nodeNames(*graph), (std::vector<std::string> { "node_0", "node_1", "node_2" }));
    ASSERT_EQ(graph->n_leafs, 2);
    EXPECT_EQ(graph->leafs[0], x);
    EXPECT_EQ(graph->leafs[1], y);
    EXPECT_STREQ(x->name, "leaf_0");
    EXPECT_STREQ(y->name, "leaf_1");

    // Visiting again adds nothing.
    ggml_visit_parents(graph.get(), out);
    EXPECT_EQ(graph->n_nodes, 3);
}

TEST_F(GgmlGraphTest, RightToLeftOrderVisitsTheLastSourceFirst)
{
    ggml_tensor* const first = ggml_sqr(ctx.get(), f32());
    ggml_tensor* const second = ggml_sqr(ctx.get(), f32());
    // As nodes[1] of leftToRight this tensor would otherwise be called node_1.
    ggml_set_name(second, "second");
    ggml_tensor* const out = ggml_add(ctx.get(), first, second);

    auto leftToRight = makeGraph();
    ggml_build_forward_impl(leftToRight.get(), out);
    EXPECT_EQ(leftToRight->nodes[0], first);

    ggml_tensor* const out2 = ggml_add(ctx.get(), ggml_sqr(ctx.get(), f32()), ggml_sqr(ctx.get(), f32()));
    auto rightToLeft = makeGraph(GGML_CGRAPH_EVAL_ORDER_RIGHT_TO_LEFT);
    ggml_build_forward_impl(rightToLeft.get(), out2);
    ASSERT_EQ(rightToLeft->n_nodes, 3);
    // src[1] is walked down to its leaf before src[0] is touched, so the leaf list is reversed as
    // well. out2 stays last, since it is appended after its sources.
    EXPECT_EQ(rightToLeft->nodes[0], out2->src[1]);
    EXPECT_EQ(rightToLeft->nodes[1], out2->src[0]);
    EXPECT_EQ(rightToLeft->leafs[0], out2->src[1]->src[0]);
    EXPECT_STREQ(second->name, "second"); // a name is kept
}

TEST_F(GgmlGraphTest, ParameterIsANodeWithItsGradient)
{
    ggml_tensor* const weight = f32();
    // This has to come before the operations below: a builder gives its result a gradient only
    // when a source already has one.
    ggml_set_param(ctx.get(), weight);
    ggml_tensor* const input = f32();
    ggml_tensor* const out = ggml_sum(ctx.get(), ggml_sub(ctx.get(), weight, input));

    auto graph = makeGraph();
    ggml_build_forward_impl(graph.get(), out);
    ASSERT_EQ(graph->n_nodes, 3);
    // weight has no operation, yet its gradient makes it a node and not a leaf. The nodes are
    // weight, the difference and out; grads runs parallel to them, so index 2 holds the gradient
    // of out.
    EXPECT_EQ(graph->nodes[0], weight);
    EXPECT_EQ(graph->grads[0], weight->grad);
    EXPECT_EQ(graph->grads[2], out->grad);
    EXPECT_EQ(graph->n_leafs, 1);
    EXPECT_EQ(graph->leafs[0], input);
}

TEST_F(GgmlGraphTest, EmptySourceSlotsDoNotEndTheVisit)
{
    ggml_tensor* const out = ggml_sqr(ctx.get(), f32());
    ggml_tensor* const late = f32();
    // Slots 1 and 2 stay null. A walk that stopped at the first null source would miss late and
    // list one leaf instead of two.
    out->src[3] = late;
    auto graph = makeGraph();
    ggml_build_forward_impl(graph.get(), out);
    EXPECT_EQ(graph->n_leafs, 2);
    EXPECT_EQ(graph->leafs[1], late);
}

TEST(GgmlGraphCapacityTest, HoldsFourThousandNinetyFiveNodesAndLeaves)
{
    auto ctx = makeGgmlContext((2 * GGML_MAX_NODES + 4) * ggmlRecordBytes, true);
    ggml_tensor* node = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 1);
    ggml_set_param(ctx.get(), node); // the first node, with its gradient
    auto graph = makeGraph();
    for (int i = 1; i < GGML_MAX_NODES; ++i)
    {
        ggml_tensor* const next = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 1);
        // Setting the operation and source by hand costs one tensor per step and adds no gradient.
        // The finished chain is the parameter plus 4094 squares, 4095 nodes in all.
        next->op = GGML_OP_SQR;
        next->src[0] = node;
        node = next;
    }
    ggml_build_forward_impl(graph.get(), node);
    EXPECT_EQ(graph->n_nodes, GGML_MAX_NODES);

    ggml_tensor* const extra = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 1);
    extra->op = GGML_OP_SQR;
    extra->src[0] = node;
    // node is already in the graph, so extra alone is left to append, and 4095 < 4095 fails.
    EXPECT_EQ(failedCondition([&] { ggml_visit_parents(graph.get(), extra); }), "cgraph->n_nodes < GGML_MAX_NODES");

    auto leafGraph = makeGraph();
    // Value-initialised tensors have no operation and no gradient, so they count as leaves and
    // need no pool. There is one more than fits: index 4094 is the last accepted, index 4095 is
    // refused.
    std::vector<ggml_tensor> leaves(GGML_MAX_NODES + 1);
    for (int i = 0; i < GGML_MAX_NODES; ++i)
        ggml_visit_parents(leafGraph.get(), &leaves[static_cast<std::size_t>(i)]);
    EXPECT_EQ(leafGraph->n_leafs, GGML_MAX_NODES);
    EXPECT_STREQ(leaves[GGML_MAX_NODES - 1].name, "leaf_4094");
    EXPECT_EQ(failedCondition([&] { ggml_visit_parents(leafGraph.get(), &leaves.back()); }),
              "cgraph->n_leafs < GGML_MAX_NODES");
}

TEST_F(GgmlGraphTest, BuildingAGraphAllocatesNothingOutsideThePool)
{
    ggml_tensor* const weight = f32(16);
    ggml_tensor* const input = f32(16);
    auto graph = makeGraph();

    // Counting starts after makeGraph, which itself uses the heap. From here on tensors and
    // gradients must come from the context's pool, and the build must manage with the arrays
    // inside the graph record.
    Ferrox::test::AllocationCounter counter;
    ggml_set_param(ctx.get(), weight);
    ggml_tensor* x = ggml_mul(ctx.get(), weight, input);
    x = ggml_unary(ctx.get(), ggml_add(ctx.get(), x, input), GGML_UNARY_OP_TANH);
    x = ggml_scale(ctx.get(), ggml_sqr(ctx.get(), ggml_sub(ctx.get(), x, input)), ggml_new_f32(ctx.get(), 0.5f));
    ggml_tensor* const loss = ggml_sum(ctx.get(), ggml_reshape_2d(ctx.get(), x, 4, 4));
    ggml_build_forward_impl(graph.get(), loss);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(graph->nodes[graph->n_nodes - 1], loss);
}
} // namespace
