#pragma once

#include <string>

namespace Ferrox
{

/** The few operations the processor offers to the exchange views (artist packs and their presets).
    @messageThread */
class PluginProcessorInterface
{
public:
    virtual ~PluginProcessorInterface() = default;
    [[nodiscard]] virtual bool isPresetAvailable(const std::string& packName, const std::string& presetName) = 0;
    [[nodiscard]] virtual bool isPackAvailable(const std::string& packName) = 0;
    virtual void selectPackPreset(const std::string& packName, const std::string& presetName, int loadOption) = 0;
};

} // namespace Ferrox
