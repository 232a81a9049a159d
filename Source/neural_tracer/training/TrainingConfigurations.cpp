/*
 * Holds the predefined model configurations as JSON text and turns names into settings. The three
 * arrays share one index: findPredefinedConfig gives the index of a name, and getPredefinedConfig
 * parses the text at it, so the -1 of an unknown name ends up as the standard configuration.
 * Stopping scenarios are matched by name separately.
 */
#include "neural_tracer/training/TrainingConfigurations.h"

#include <string>

namespace Ferrox
{

// The order is shared with the display names and configTexts, so an entry must be added or moved
// in all three. The standard one has to stay at standardConfigIndex.
const std::array<const char*, numPredefinedConfigs> predefinedConfigNames = { "QMT_FEATHER",
                                                                              "QMT_LIGHT",
                                                                              "QMT_STANDARD",
                                                                              "QMT_STANDARD_WITH_IR",
                                                                              "QMT_STANDARD_WITH_LONG_IR",
                                                                              "QMT_LONG",
                                                                              "QMT_HEAVY",
                                                                              "QMT_LONGANDHEAVY",
                                                                              "QMT_DEEP",
                                                                              "QMT_STANDARD_WITH_PRE_IR",
                                                                              "QMT_STANDARD_WITH_PRE_AND_POST_IR" };

const std::array<const char*, numPredefinedConfigs> predefinedConfigDisplayNames = {
    "Feather", "Light",          "Standard", "Standard with IR",     "Standard with Long IR",        "Long",
    "Heavy",   "Long and Heavy", "Deep",     "Standard with Pre IR", "Standard with Pre and Post IR"
};

namespace
{
// The stored configurations, as JSON text parsed on selection. Dilation lists: A7 (1 … 64), B13
// (128, 256, 512, then 1 … 512), D10 (1 … 512), D11 (D10 then 1024).
#define FERROX_A7 "[1, 2, 4, 8, 16, 32, 64]"
// The dilations add up to 1919, and to 2046 with the 127 of A7, the same as two D10 lists. At
// kernel size 3 each pair therefore looks back 2 * 2046 = 4092 samples, while two D11 lists reach
// 8188.
#define FERROX_B13 "[128, 256, 512, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512]"
#define FERROX_D10 "[1, 2, 4, 8, 16, 32, 64, 128, 256, 512]"
#define FERROX_D11 "[1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024]"
// Joins string literals into one object with two layer arrays. The second array's input_size
// repeats channels1, so the two always fit together, and each use below passes a head1 equal to
// channels2. The extra text is either empty or whole members that end in a comma, since "layers"
// follows it directly.
#define FERROX_CONFIG(channels1, head1, dilations1, channels2, dilations2, kernel, extra)                              \
    "{\"head\": null, \"head_scale\": 0.02, " extra "\"layers\": ["                                                    \
    "{\"input_size\": 1, \"condition_size\": 1, \"head_size\": " #head1 ", \"channels\": " #channels1                  \
    ", \"kernel_size\": " #kernel ", \"dilations\": " dilations1                                                       \
    ", \"activation\": \"Tanh\", \"gated\": false, \"head_bias\": false}, "                                            \
    "{\"input_size\": " #channels1 ", \"condition_size\": 1, \"head_size\": 1, \"channels\": " #channels2              \
    ", \"kernel_size\": " #kernel ", \"dilations\": " dilations2                                                       \
    ", \"activation\": \"Tanh\", \"gated\": false, \"head_bias\": true}]}"

const char* const configTexts[numPredefinedConfigs] = {
    FERROX_CONFIG(8, 4, FERROX_A7, 4, FERROX_B13, 3, ""),
    FERROX_CONFIG(12, 6, FERROX_A7, 6, FERROX_B13, 3, ""),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 3, ""),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 3, "\"post_ir_size\": 128, "),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 3, "\"post_ir_size\": 1024, "),
    FERROX_CONFIG(16, 8, FERROX_D11, 8, FERROX_D11, 3, ""),
    FERROX_CONFIG(24, 12, FERROX_D10, 12, FERROX_D10, 3, ""),
    FERROX_CONFIG(24, 12, FERROX_D11, 12, FERROX_D11, 3, ""),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 6, ""),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 3, "\"pre_ir_size\": 128, "),
    FERROX_CONFIG(16, 8, FERROX_D10, 8, FERROX_D10, 3, "\"pre_ir_size\": 128, \"post_ir_size\": 128, "),
};
#undef FERROX_CONFIG
#undef FERROX_D11
#undef FERROX_D10
#undef FERROX_B13
#undef FERROX_A7
} // namespace

// Parses the text on every call, so the caller gets an object of its own to change.
nlohmann::json getPredefinedConfig(int index)
{
    if (index < 0 || index >= numPredefinedConfigs)
        index = standardConfigIndex;
    return nlohmann::json::parse(configTexts[index]);
}

int findPredefinedConfig(const std::string& name)
{
    for (int i = 0; i < numPredefinedConfigs; ++i)
        if (name == predefinedConfigNames[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

// The values are minimum epochs, maximum epochs and minimum validation loss. Equal epoch limits,
// as in 50 and 50, leave no range between them, while ESC_SCENARIO_1 allows 50 to 170.
bool applyStoppingScenario(const std::string& scenario, StoppingCriteria& criteria)
{
    if (scenario == "ESC_SCENARIO_1")
        criteria = { 50, 170, 0.012 };
    else if (scenario == "ESC_SCENARIO_ALWAYS_50")
        criteria = { 50, 50, 0.012 };
    else if (scenario == "ESC_SCENARIO_ALWAYS_170")
        criteria = { 170, 170, 0.012 };
    else
        return false;
    return true;
}

} // namespace Ferrox
