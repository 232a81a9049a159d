#pragma once

#include <cstdint>

/**
    Operation numbers of the tensor library, their name and symbol tables, and the element-wise
    functions of GGML_OP_UNARY. The number is stored in a tensor's op field.
*/

/**
    Operation numbers. The training extensions of this library: ADD_AND_TRIM, the CONV_1D_SMALL_KERN
    family, ADD_AND_TANH, ADD_AND_TANH_BACK and SPECIAL_ADAM_STEP.
*/
enum ggml_op : std::int32_t
{
    GGML_OP_NONE = 0,
    GGML_OP_DUP = 1,
    GGML_OP_ADD = 2,
    GGML_OP_ADD_AND_TRIM = 3,
    GGML_OP_ADD1 = 4,
    GGML_OP_ACC = 5,
    GGML_OP_SUB = 6,
    GGML_OP_MUL = 7,
    GGML_OP_DIV = 8,
    GGML_OP_SQR = 9,
    GGML_OP_SQRT = 10,
    GGML_OP_LOG = 11,
    GGML_OP_SUM = 12,
    GGML_OP_SUM_ROWS = 13,
    GGML_OP_MEAN = 14,
    GGML_OP_ARGMAX = 15,
    GGML_OP_REPEAT = 16,
    GGML_OP_REPEAT_BACK = 17,
    GGML_OP_CONCAT = 18,
    GGML_OP_SILU_BACK = 19,
    GGML_OP_NORM = 20,
    GGML_OP_RMS_NORM = 21,
    GGML_OP_RMS_NORM_BACK = 22,
    GGML_OP_GROUP_NORM = 23,
    GGML_OP_MUL_MAT = 24,
    GGML_OP_OUT_PROD = 25,
    GGML_OP_SCALE = 26,
    GGML_OP_SET = 27,
    GGML_OP_CPY = 28,
    GGML_OP_CONT = 29,
    GGML_OP_RESHAPE = 30,
    GGML_OP_VIEW = 31,
    GGML_OP_PERMUTE = 32,
    GGML_OP_TRANSPOSE = 33,
    GGML_OP_GET_ROWS = 34,
    GGML_OP_GET_ROWS_BACK = 35,
    GGML_OP_DIAG = 36,
    GGML_OP_DIAG_MASK_INF = 37,
    GGML_OP_DIAG_MASK_ZERO = 38,
    GGML_OP_SOFT_MAX = 39,
    GGML_OP_SOFT_MAX_BACK = 40,
    GGML_OP_ROPE = 41,
    GGML_OP_ROPE_BACK = 42,
    GGML_OP_ALIBI = 43,
    GGML_OP_CLAMP = 44,
    GGML_OP_CONV_1D = 45,
    GGML_OP_CONV_1D_STAGE_0 = 46,
    GGML_OP_CONV_1D_STAGE_1 = 47,
    GGML_OP_CONV_1D_SMALL_KERN = 48,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT = 49,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER = 50,
    GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS = 51,
    GGML_OP_CONV_TRANSPOSE_1D = 52,
    GGML_OP_CONV_2D = 53,
    GGML_OP_CONV_2D_STAGE_0 = 54,
    GGML_OP_CONV_2D_STAGE_1 = 55,
    GGML_OP_CONV_TRANSPOSE_2D = 56,
    GGML_OP_POOL_1D = 57,
    GGML_OP_POOL_2D = 58,
    GGML_OP_ADD_AND_TANH = 59,
    GGML_OP_ADD_AND_TANH_BACK = 60,
    GGML_OP_SPECIAL_ADAM_STEP = 61,
    GGML_OP_UPSCALE = 62,
    GGML_OP_FLASH_ATTN = 63,
    GGML_OP_FLASH_FF = 64,
    GGML_OP_FLASH_ATTN_BACK = 65,
    GGML_OP_WIN_PART = 66,
    GGML_OP_WIN_UNPART = 67,
    GGML_OP_GET_REL_POS = 68,
    GGML_OP_ADD_REL_POS = 69,
    GGML_OP_UNARY = 70,
    GGML_OP_MAP_UNARY = 71,
    GGML_OP_MAP_BINARY = 72,
    GGML_OP_MAP_CUSTOM1_F32 = 73,
    GGML_OP_MAP_CUSTOM2_F32 = 74,
    GGML_OP_MAP_CUSTOM3_F32 = 75,
    GGML_OP_MAP_CUSTOM1 = 76,
    GGML_OP_MAP_CUSTOM2 = 77,
    GGML_OP_MAP_CUSTOM3 = 78,
    GGML_OP_CROSS_ENTROPY_LOSS = 79,
    GGML_OP_CROSS_ENTROPY_LOSS_BACK = 80,

    GGML_OP_COUNT = 81,
};

/** The element-wise function of a GGML_OP_UNARY tensor, stored in op_params[0]. */
enum ggml_unary_op : std::int32_t
{
    GGML_UNARY_OP_ABS = 0,
    GGML_UNARY_OP_SGN = 1,
    GGML_UNARY_OP_NEG = 2,
    GGML_UNARY_OP_STEP = 3,
    GGML_UNARY_OP_TANH = 4,
    GGML_UNARY_OP_ELU = 5,
    GGML_UNARY_OP_RELU = 6,
    GGML_UNARY_OP_GELU = 7,
    GGML_UNARY_OP_GELU_QUICK = 8,
    GGML_UNARY_OP_SILU = 9,
};

/** The operation's name ("ADD", "UNARY" …). Checks "op >= 0 && op < GGML_OP_COUNT". @anyThread */
const char* ggml_op_name(ggml_op op);

/** The operation's symbol for display ("x+y", "√x" …), UTF-8. Same check as ggml_op_name. @anyThread */
const char* ggml_op_symbol(ggml_op op);
