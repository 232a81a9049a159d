// The neural model file: any JSON either builds a model or throws std::runtime_error, never allocating beyond
// the loader's caps (the run's memory limit catches that); a model that builds prepares and processes a block.
#include "FuzzSupport.h"

#include "core/NeuralTraceModel.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);

    if (json.is_discarded())
        return 0;

    std::unique_ptr<Ferrox::NeuralTraceModel> model;

    try
    {
        model = Ferrox::createNeuralTraceModel(json);
    }
    catch (const std::runtime_error&)
    {
        return 0;
    }

    FERROX_FUZZ_CHECK(model != nullptr);
    constexpr unsigned blockSize = 64;
    model->prepare(blockSize);
    std::vector<double> input(blockSize, 0.25), output(blockSize);
    model->process(input.data(), output.data(), blockSize, 0, true, 1.0f, 1.0f, -92.0f);
    return 0;
}
