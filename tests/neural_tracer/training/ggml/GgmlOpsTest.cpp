/*
 * Pins the numbering of the operation enum to the tables of names and symbols, which must stay in
 * step with it. Selected operations are checked by exact text, and a walk over the whole enum
 * checks for missing and repeated names.
 */
#include "neural_tracer/training/ggml/GgmlOps.h"

#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
TEST(GgmlOpsTest, NamesAndSymbolsAreNumbered)
{
    struct Anchor
    {
        ggml_op op;
        const char* name;
        const char* symbol;
    };
    // Symbols outside ASCII are written as UTF-8 bytes. The hex escape ends before the x because x
    // is no hex digit; a letter from a to f there would be read as part of the escape.
    for (const Anchor& a :
         { Anchor { GGML_OP_NONE, "NONE", "none" }, Anchor { GGML_OP_ADD_AND_TRIM, "ADD_AND_TRIM", "trim(x+y)" },
           Anchor { GGML_OP_ACC, "ACC", "view(x,nb,offset)+=y->x" }, Anchor { GGML_OP_SQRT, "SQRT", "\xE2\x88\x9Ax" },
           Anchor { GGML_OP_SUM, "SUM", "\xCE\xA3x" }, Anchor { GGML_OP_SUM_ROWS, "SUM_ROWS", "\xCE\xA3x_k" },
           Anchor { GGML_OP_MEAN, "MEAN", "\xCE\xA3x/n" }, Anchor { GGML_OP_SET, "SET", "y->view(x)" },
           Anchor { GGML_OP_CONV_1D_SMALL_KERN, "CONV_1D_SMALL_KERN", "conv_1d_small_kern(x)" },
           Anchor { GGML_OP_ADD_AND_TANH_BACK, "ADD_AND_TANH_BACK", "add_and_tanh_back(x)" },
           Anchor { GGML_OP_SPECIAL_ADAM_STEP, "SPECIAL_ADAM_STEP", "special_adam_step(x)" },
           Anchor { GGML_OP_UNARY, "UNARY", "unary(x)" },
           Anchor { GGML_OP_CROSS_ENTROPY_LOSS_BACK, "CROSS_ENTROPY_LOSS_BACK", "cross_entropy_loss_back(x,y)" } })
    {
        EXPECT_STREQ(ggml_op_name(a.op), a.name);
        EXPECT_STREQ(ggml_op_symbol(a.op), a.symbol);
    }
    EXPECT_EQ(GGML_OP_COUNT, 81);
    // An operation inserted before number 61 shifts both of these values, and one added after 70
    // shifts only the count.
    EXPECT_EQ(GGML_OP_SPECIAL_ADAM_STEP, 61);
    EXPECT_EQ(GGML_OP_UNARY, 70);
}

TEST(GgmlOpsTest, EveryOperationHasAUniqueName)
{
    std::set<std::string> names;
    for (int op = 0; op < GGML_OP_COUNT; ++op)
    {
        // Must stop the test on null, because the name is turned into a std::string below.
        ASSERT_NE(ggml_op_name(static_cast<ggml_op>(op)), nullptr) << op;
        ASSERT_NE(ggml_op_symbol(static_cast<ggml_op>(op)), nullptr) << op;
        names.insert(ggml_op_name(static_cast<ggml_op>(op)));
    }
    // The set merges duplicates, so a repeated name would leave fewer than 81 entries.
    EXPECT_EQ(names.size(), 81u);
    EXPECT_EQ(Ferrox::test::failedCondition([] { ggml_op_name(GGML_OP_COUNT); }), "op >= 0 && op < GGML_OP_COUNT");
}
} // namespace
