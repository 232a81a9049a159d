#pragma once

#include <nlohmann/json.hpp>

#include <array>

namespace Ferrox
{

/** Number of predefined model configurations. */
inline constexpr int numPredefinedConfigs = 11;

/** Index of QMT_STANDARD, the configuration of a request that names none (or an unknown one). */
inline constexpr int standardConfigIndex = 2;

/** The configuration names ("QMT_FEATHER" … "QMT_STANDARD_WITH_PRE_AND_POST_IR"), by index. */
extern const std::array<const char*, numPredefinedConfigs> predefinedConfigNames;

/** The names shown to the user ("Feather" … "Standard with Pre and Post IR"), by index. */
extern const std::array<const char*, numPredefinedConfigs> predefinedConfigDisplayNames;

/** The parsed "config" object of a predefined configuration; an index outside 0 … 10 gives QMT_STANDARD. */
[[nodiscard]] nlohmann::json getPredefinedConfig(int index);

/** The index of a configuration name (compared exactly), or -1. */
[[nodiscard]] int findPredefinedConfig(const std::string& name);

/** The stopping criteria of a training run. */
struct StoppingCriteria
{
    std::uint64_t minimumEpochs = 50;
    std::uint64_t maximumEpochs = 170;
    double minimumValidationLoss = 0.012;
};

/**
    Applies a named stopping scenario ("ESC_SCENARIO_1", "ESC_SCENARIO_ALWAYS_50",
    "ESC_SCENARIO_ALWAYS_170"); returns false, leaving the criteria unchanged, for any other name.
*/
bool applyStoppingScenario(const std::string& scenario, StoppingCriteria& criteria);

} // namespace Ferrox
