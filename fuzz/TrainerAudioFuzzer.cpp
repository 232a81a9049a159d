// The trainer's loader: any file pair gives a report; a refused pair has no sets, an accepted one two sets of
// finite samples and matching lengths that fit the aligned region, and rates it cannot convert are refused
// before converting.
#include "FuzzSupport.h"

#include "neural_tracer/training/TrainingData.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;
    const auto folder = fuzz::freshFolder("trainer");
    const auto reference = folder.getChildFile("reference.wav");
    const auto processed = folder.getChildFile("processed.wav");
    // The first half is the reference, the rest the recording.
    FERROX_FUZZ_CHECK(fuzz::writeFile(reference, data, size / 2));
    FERROX_FUZZ_CHECK(fuzz::writeFile(processed, data + size / 2, size - size / 2));

    constexpr double rate = 8000.0;
    const auto dataset =
        loadTrainingData(reference.getFullPathName(), processed.getFullPathName(), segmentLengthForRate(rate), rate);
    const auto& report = dataset->report;
    FERROX_FUZZ_CHECK(report.ok == dataset->training.has_value());
    FERROX_FUZZ_CHECK(dataset->training.has_value() == dataset->validation.has_value());
    for (const double fileRate : { report.referenceRate, report.processedRate })
        if (report.ok)
            FERROX_FUZZ_CHECK(fileRate >= minimumTrainingFileRate && fileRate <= maximumTrainingFileRate);
    if (!report.ok)
        return 0;
    FERROX_FUZZ_CHECK(static_cast<std::int64_t>(dataset->training->count + dataset->validation->count) ==
                      report.alignedSamples);
    // An accepted pair holds only finite samples, which training can use.
    for (const auto* set : { &*dataset->training, &*dataset->validation })
        for (const auto* samples : { &set->input, &set->target })
            FERROX_FUZZ_CHECK(std::all_of(samples->begin(), samples->end(), [](float v) { return std::isfinite(v); }));
    return 0;
}
