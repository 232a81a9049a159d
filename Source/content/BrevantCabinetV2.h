#pragma once

#include "core/ZipFile.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

/** One built-in cabinet read from its archive: "Config.json" (grid "IRs", "Load", rendering "Render"), an
    optional "Filter.wav" and one "P*.wav" impulse response per grid place.

    An entry name gives its place: characters 8-9 index the first axis (a), 3-4 the third (c), 12-13 the
    fourth (d); character 7 "R" or "C" is variant 0 of the second axis (b), any other letter variant 1. Index
    a = 0 fills every variant. Grids must be non-empty and at most IRHandler::maximumCells places, responses at
    most maxResponseSamples long and maxTotalSamples in all, the rate between minSampleRateHz and
    maxSampleRateHz, the render numbers finite (distances 0 to maxDistanceMetres); an entry outside the grid, or
    one bigger than maxEntryBytes, makes the cabinet invalid. Shorter responses are padded with zeros. The load status
   keeps the first failure; on success it is ok with the text "Not initialized". @messageThread
*/
class BrevantCabinetV2
{
public:
    using IRHandler = Ferrox::RadialIR4DCabinetProcessor::IRHandler;

    static constexpr int maxResponseSamples = 1 << 18;
    static constexpr std::uint64_t maxEntryBytes = std::uint64_t(64) << 20;
    /** The most samples a cabinet stores in all (64 MiB of responses): the grid's places times its length, and
        every response the archive gives, a place named twice counting twice. */
    static constexpr std::int64_t maxTotalSamples = std::int64_t(1) << 24;
    /** Rates the impulse responses may be given at. */
    static constexpr double minSampleRateHz = 8000.0;
    static constexpr double maxSampleRateHz = 384000.0;
    /** "zmin" and "zmax" are microphone distances in metres. */
    static constexpr double maxDistanceMetres = 100.0;
    /** Every "Render" number must be finite and at most this large (levels in dB). */
    static constexpr double maxRenderValue = 1000.0;

    explicit BrevantCabinetV2(Ferrox::ZipFile& archive);
    virtual ~BrevantCabinetV2() = default;

    [[nodiscard]] const Ferrox::Result& getLoadStatus() const noexcept { return status; }
    /** Null until "Config.json" was read. */
    [[nodiscard]] const std::shared_ptr<IRHandler>& getIRHandler() const noexcept { return handler; }

    /** The grid place (a, b, c, d) of an impulse-response entry name. */
    struct Place
    {
        int a = 0, b = 0, c = 0, d = 0;
    };
    [[nodiscard]] static Place placeOf(const juce::String& entryName);

private:
    [[nodiscard]] Ferrox::Result load(Ferrox::ZipFile& archive);

    std::shared_ptr<IRHandler> handler;
    Ferrox::Result status { true, Ferrox::String("Not initialized") };
};
