/*
 * Loads a speaker cabinet from a zip archive into a four-dimensional grid of impulse responses.
 * load() reads Config.json first, because the grid sizes in it are needed to build the handler and
 * to check every later index. It then walks the archive, decodes each matching WAV from memory and
 * stores it at the place spelled out in its file name, and finally copies the render settings. The
 * small readers at the top turn absent or mistyped values into 0 or false and leave it to the
 * range checks to refuse them. The first failure ends the load, and the constructor keeps it in
 * status.
 */
#include "content/BrevantCabinetV2.h"

#include "core/AudioFile.h"
#include "core/JSON.h"
#include "core/MemoryOutputStream.h"
#include "core/WholeFile.h"

#include <cmath>
#include <vector>

namespace
{

Ferrox::Result fail(const char* message)
{
    return Ferrox::Result::failure(message);
}

// A value that is neither int nor double reads as 0. For a grid size that fails the minimum of 1
// in sizeOf(), while a render setting simply becomes 0 and is accepted.
double numberOf(const Ferrox::Variant& object, const char* key)
{
    if (!object.isObject())
        return 0.0;
    const auto& value = object.getObjectReference().getValue(key);
    if (value.isInt())
        return value.getInt();
    if (value.isDouble())
        return value.getDouble();
    return 0.0;
}

/** A grid size: the number truncated toward zero, when that is between 1 and `limit`. Checked as a double, so a
    huge or negative number is refused before any conversion to int. */
bool sizeOf(const Ferrox::Variant& object, const char* key, int limit, int& size)
{
    // Truncation comes before the check, so 2.9 counts as 2 and 0.9 becomes 0 and is refused.
    const double value = std::trunc(numberOf(object, key));
    // Negating the accepted range also refuses a NaN, for which both comparisons are false. On
    // refusal `size` is left as it was.
    if (!(value >= 1.0 && value <= limit))
        return false;
    size = static_cast<int>(value);
    return true;
}

// Only a value stored as a boolean can give true; other types read as false without failing the
// load.
bool boolOf(const Ferrox::Variant& object, const char* key)
{
    if (!object.isObject())
        return false;
    const auto& value = object.getObjectReference().getValue(key);
    return value.isBool() && value.getBool();
}

/** An entry's bytes, refusing entries above the cap before anything is allocated. */
bool extract(Ferrox::ZipFile& archive, const Ferrox::ZipFile::Entry& entry, Ferrox::HeapBlock<unsigned char>& bytes,
             std::int64_t& size)
{
    if (entry.uncompressedSize > BrevantCabinetV2::maxEntryBytes)
        return false;
    Ferrox::MemoryOutputStream out(bytes);
    if (!archive.uncompressEntry((int)entry.index, out).ok)
        return false;
    // The size is what was actually written to the stream, not what the entry declares.
    size = out.getPosition();
    return true;
}

// Both characters must be digits: "07" gives 7, but "7." or a name that ends too early gives 0,
// which is a valid index and not an error.
int twoDigits(const juce::String& name, int start)
{
    const juce::String field = name.substring(start, start + 2);
    return field.length() == 2 && field.containsOnly("0123456789") ? field.getIntValue() : 0;
}

} // namespace

// A constructor cannot return a result, so a failure goes into status; after a successful load
// status is not touched.
BrevantCabinetV2::BrevantCabinetV2(Ferrox::ZipFile& archive)
{
    if (auto result = load(archive); !result.ok)
        status = result;
}

// Reads the grid position from fixed character positions. "P--03--R02--01.wav" gives a = 2, b = 0,
// c = 3 and d = 1.
BrevantCabinetV2::Place BrevantCabinetV2::placeOf(const juce::String& name)
{
    Place place;
    place.a = twoDigits(name, 8);
    place.c = twoDigits(name, 3);
    place.d = twoDigits(name, 12);
    const auto variant = name[7];
    // Every letter but R and C means 1, so b never exceeds 1; a grid with na = 1 refuses such
    // files in the bounds check of load().
    place.b = variant == 'R' || variant == 'C' ? 0 : 1;
    return place;
}

// A failure after the handler is made leaves it in place, partly filled, so status and not the
// handler's presence tells whether the cabinet loaded.
Ferrox::Result BrevantCabinetV2::load(Ferrox::ZipFile& archive)
{
    const auto* configEntry = archive.getEntry(Ferrox::String("Config.json"));
    if (configEntry == nullptr)
        return fail("Error retrieving Cabinet config file, content may be corrupted");
    Ferrox::HeapBlock<unsigned char> configBytes;
    std::int64_t configSize = 0;
    if (!extract(archive, *configEntry, configBytes, configSize))
        return fail("Error reading cabinet file");

    Ferrox::Variant config;
    const Ferrox::String text(
        Ferrox::outsideTextFromBytes(reinterpret_cast<const char*>(configBytes.getData()), std::size_t(configSize)));
    if (!Ferrox::JSON::parse(text, config).ok || !config.isObject())
        return fail("Error parsing Cabinet config file");
    const auto& members = config.getObjectReference();
    // "Load" only has to be present; its content is not read in this function.
    if (!members.contains("IRs") || !members.contains("Load") || !members.contains("Render"))
        return fail("Cabinet config file is missing mandatory data");

    const auto& irs = members.getValue("IRs");
    // Sizes from the file bound every allocation and index below; each is range-checked before it becomes an int,
    // and each dimension alone is at most the grid's cap, so their product cannot overflow.
    int nc = 0, na = 0, nd = 0, nr = 0, ns = 0;
    const double sr = numberOf(irs, "sr");
    if (!sizeOf(irs, "nc", IRHandler::maximumCells, nc) || !sizeOf(irs, "na", IRHandler::maximumCells, na) ||
        !sizeOf(irs, "nd", IRHandler::maximumCells, nd) || !sizeOf(irs, "nr", IRHandler::maximumCells, nr) ||
        !sizeOf(irs, "ns", maxResponseSamples, ns) || !(sr >= minSampleRateHz) || !(sr <= maxSampleRateHz))
        return fail("Cabinet config file has an invalid impulse response grid");
    // Limits on single dimensions do not limit the grid: 2 * 2 * 10 * 2 is already 80 cells. The
    // sample total is formed only once the cell count has passed its own cap.
    const std::int64_t cells = (std::int64_t)nc * na * nd * nr;
    if (cells > IRHandler::maximumCells || cells * ns > maxTotalSamples)
        return fail("Cabinet config file has an invalid impulse response grid");

    const auto& render = members.getValue("Render");
    // The negated comparison refuses NaN and infinities along with values that are too large.
    for (const char* key : { "zmin", "zmax", "rgl", "zgl", "wgl", "ggv" })
        if (const double value = numberOf(render, key); !(std::abs(value) <= maxRenderValue))
            return fail("Cabinet config file has invalid render settings");
    // The two distances must also be non-negative and within their own maximum. NaN was refused by
    // the loop above, so plain comparisons are enough here.
    for (const char* key : { "zmin", "zmax" })
        if (const double metres = numberOf(render, key); metres < 0.0 || metres > maxDistanceMetres)
            return fail("Cabinet config file has invalid render settings");

    handler = std::make_shared<IRHandler>(nc, na, nd, nr, ns, (float)sr);
    // Every stored response costs the grid's length, also when an archive names one place many times.
    std::int64_t storedSamples = 0;
    auto store = [&](const float* samples, int numSamples, int a, int b, int c, int d)
    {
        // Charges the grid length ns rather than the file's own length, and does so before
        // storing, so the response that would exceed the cap is never handed to the handler.
        storedSamples += ns;
        if (storedSamples > maxTotalSamples)
            return fail("Cabinet holds too many impulse responses");
        return handler->setOwnedResponse(samples, numSamples, a, b, c, d);
    };

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry(i);
        const juce::String name = entry->name.toJuceString();
        const bool isFilter = name == "Filter.wav";
        // Other entries, Config.json among them, are skipped without an error.
        if (!isFilter && !(name.startsWith("P") && name.endsWith(".wav")))
            continue;

        // Declared before wav and therefore destroyed after it, so the decoder's input outlives
        // the decoder. Both are released at the end of each pass.
        Ferrox::HeapBlock<unsigned char> bytes;
        std::int64_t size = 0;
        if (!extract(archive, *entry, bytes, size))
            return fail(isFilter ? "Error extracting Filter.wav IR, data may be corrupted"
                                 : "Error extracting IR, data may be corrupted");
        Ferrox::AudioFile wav;
        if (wav.openFromMemory(reinterpret_cast<const char*>(bytes.getData()), (unsigned)size, 0, 0, false) !=
                Ferrox::AudioFile::success ||
            wav.getNumChannels() < 1 || wav.getNumSamples() < 1)
            return fail(isFilter ? "Error loading Filter.wav IR, data may be corrupted"
                                 : "Error loading IR, data may be corrupted");
        const float* samples = wav.getChannelData(0, false);
        // The minimum is taken while the count is still unsigned, so a huge count cannot turn
        // negative in the conversion to int.
        const int numSamples = (int)std::min<unsigned>(wav.getNumSamples(), (unsigned)maxResponseSamples);

        if (isFilter)
        {
            // The blend reads L samples of the filter: pad or cut it to the grid's length.
            auto filter = std::make_shared<std::vector<float>>((size_t)ns, 0.0f);
            // With ns = 2048, a filter of 500 samples keeps 1548 zeros at its end, and one of 3000
            // samples loses its last 952.
            std::copy(samples, samples + std::min(numSamples, ns), filter->begin());
            // extraFilter is a bare pointer into the vector, so the shared pointer goes into
            // storage to keep the samples alive after this scope. Resizing the vector later would
            // leave the pointer dangling.
            handler->extraFilter = filter->data();
            handler->storage = filter;
            continue;
        }

        const auto place = placeOf(name);
        // Upper bounds are enough, because placeOf() cannot produce a negative index.
        if (place.a >= nc || place.b >= na || place.c >= nd || place.d >= nr)
            return Ferrox::Result::failure(Ferrox::String("Impulse response outside the cabinet grid: ") + entry->name);
        // A file with a = 0 fills the slot of every b, and the letter in its name has no effect
        // beyond the bounds check. With na = 2 it counts as two responses toward the sample cap.
        if (place.a == 0)
        {
            for (int b = 0; b < na; ++b)
                if (auto r = store(samples, numSamples, 0, b, place.c, place.d); !r.ok)
                    return r;
        }
        else if (auto r = store(samples, numSamples, place.a, place.b, place.c, place.d); !r.ok)
        {
            return r;
        }
    }

    // Set only after every entry has been stored. The numbers are read again under the keys
    // checked above, so they are known to be finite and within their limits when narrowed to
    // float.
    handler->distanceDelay = boolOf(render, "sdd");
    handler->distanceAtDepth0 = (float)numberOf(render, "zmin");
    handler->distanceAtDepth1 = (float)numberOf(render, "zmax");
    handler->radiusLevelCoefficient = (float)numberOf(render, "rgl");
    handler->depthLevelCoefficient = (float)numberOf(render, "zgl");
    handler->fourthLevelCoefficient = (float)numberOf(render, "wgl");
    handler->referenceLevel = (float)numberOf(render, "ggv");
    return Ferrox::Result(true, Ferrox::String("Not initialized"));
}
