/*
 * Writes cabinet files, which are zip archives of a JSON configuration and WAV impulse responses,
 * and checks how they are found, loaded, refused and named. Most tests fill the fixture's folder
 * first and then create a manager on it, asking for cabinets by file name without the extension.
 * The failure test skips the manager and builds the cabinet on zip bytes in memory, because the
 * manager answers a broken cabinet with null while the cabinet itself carries the message. The
 * helpers encode grid positions in entry names and sample values, so a response that lands in the
 * wrong slot shows up as a wrong number.
 */
#include "content/NeuralTraceCabinetManager.h"

#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

using Handler = Ferrox::RadialIR4DCabinetProcessor::IRHandler;

/** A mono 32-bit float WAV whose samples are `first`, then first + 1, ... */
juce::MemoryBlock wavOf(int numSamples, float first)
{
    // The inner scope matters: the writer owns the stream, and both must be destroyed before the
    // block is returned, so that the WAV header is final and the block has its real size. With
    // float samples, values far above 1, such as 81, survive unclipped.
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream(block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(stream, 48000.0, 1, 32, {}, 0));
        juce::AudioBuffer<float> buffer(1, numSamples);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(0, i, first + (float)i);
        writer->writeFromAudioSampleBuffer(buffer, 0, numSamples);
    }
    return block;
}

juce::String two(int value)
{
    return juce::String(value).paddedLeft('0', 2);
}

/** An impulse-response entry name: characters 3-4 c, 7 the variant letter, 8-9 a, 12-13 d. */
juce::String irName(int a, int b, int c, int d)
{
    // irName(1, 1, 1, 0) gives "Pxx01xxX01xx00.wav": c = 01, letter X for b = 1, a = 01, d = 00.
    // The x characters are filler.
    return "Pxx" + two(c) + "xx" + (b == 0 ? "R" : "X") + two(a) + "xx" + two(d) + ".wav";
}

// A grid of 2 x 2 x 2 x 2 = 16 responses with 8 samples each. The fill test reads the three render
// values back as distanceDelay, distanceAtDepth1 and referenceLevel.
const char* const config =
    "{ \"IRs\" : { \"nc\" : 2, \"na\" : 2, \"nd\" : 2, \"nr\" : 2, \"ns\" : 8, \"sr\" : 48000.0 },"
    " \"Load\" : {}, \"Render\" : { \"sdd\" : true, \"zmax\" : 0.5, \"ggv\" : 3 } }";

void writeCabinet(const juce::File& file, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    (void)file.getParentDirectory().createDirectory();
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry(new juce::MemoryInputStream(bytes, true), 9, name, juce::Time::getCurrentTime());
    // Nothing is truncated here, and opening an existing file would append to it. Each call
    // therefore needs a new file name, or the old file deleted first.
    juce::FileOutputStream out(file);
    builder.writeToStream(out, nullptr);
}

class NeuralTraceCabinetManagerTest : public ::testing::Test
{
protected:
    NeuralTraceCabinetManagerTest()
        : cabinets(juce::String(folder.child("Cabinets")))
    {
    }

    // The terminating zero is left out, so the entry holds just the characters.
    juce::MemoryBlock text(const char* t) { return juce::MemoryBlock(t, strlen(t)); }

    // Must stay declared before `cabinets`, whose initialiser asks it for the path.
    Ferrox::test::TemporaryFolder folder;
    juce::File cabinets;
};

TEST_F(NeuralTraceCabinetManagerTest, FillsTheGridFromEntryNames)
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries { { "Config.json", text(config) },
                                                                      { "Filter.wav", wavOf(3, 0.25f) },
                                                                      { "readme.txt", text("ignored") } };
    // Each response starts 10 above the one before. A pair (c, d) takes three files: one for a =
    // 0, then b = 0 and b = 1 for a = 1. The first values are 1, 11, 21 for (0, 0), 31, 41, 51 for
    // (0, 1) and 61, 71, 81 for (1, 0). The 12 files fill all 16 slots because a = 0 has one file
    // for both variants.
    float value = 1.0f;
    for (int c = 0; c < 2; ++c)
        for (int d = 0; d < 2; ++d)
        {
            entries.push_back({ irName(0, 0, c, d), wavOf(8, value) });
            value += 10.0f;
            for (int b = 0; b < 2; ++b, value += 10.0f)
                entries.push_back({ irName(1, b, c, d), wavOf(b == 1 ? 5 : 8, value) });
        }
    writeCabinet(cabinets.getChildFile("4x12 Cali V30 - Dyn 57.bvc"), entries);

    NeuralTraceCabinetManager manager(cabinets);
    const auto handler = manager.getCabinet("4x12 Cali V30 - Dyn 57");
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isUsable());
    // a = 0 fills both variants with the same samples.
    EXPECT_FLOAT_EQ(handler->getResponse(0, 0, 0, 1)[0], 31.0f);
    EXPECT_FLOAT_EQ(handler->getResponse(0, 1, 0, 1)[0], 31.0f);
    // Slot d + nr (c + nd (b + na a)): a = 1, b = 1, c = 1, d = 0.
    EXPECT_EQ(handler->getResponse(1, 1, 1, 0), handler->responses[0 + 2 * (1 + 2 * (1 + 2 * 1))]);
    // This is slot 14. Its file holds only 5 samples, 81 to 85, so index 5 is the first padded
    // one.
    EXPECT_FLOAT_EQ(handler->getResponse(1, 1, 1, 0)[0], 81.0f);
    EXPECT_FLOAT_EQ(handler->getResponse(1, 1, 1, 0)[4], 85.0f);
    EXPECT_FLOAT_EQ(handler->getResponse(1, 1, 1, 0)[5], 0.0f); // padded to ns
    ASSERT_NE(handler->extraFilter, nullptr);
    // The filter file holds 0.25, 1.25 and 2.25; the rest, up to ns = 8, is zero.
    EXPECT_FLOAT_EQ(handler->extraFilter[2], 2.25f);
    EXPECT_FLOAT_EQ(handler->extraFilter[7], 0.0f);
    EXPECT_TRUE(handler->distanceDelay);
    EXPECT_FLOAT_EQ(handler->distanceAtDepth1, 0.5f);
    EXPECT_FLOAT_EQ(handler->referenceLevel, 3.0f);
    // Asking again yields the same handler instead of a second load.
    EXPECT_EQ(manager.getCabinet("4x12 Cali V30 - Dyn 57"), handler);
}

TEST_F(NeuralTraceCabinetManagerTest, RefusesBrokenCabinetsAndReadsThemOnce)
{
    // Four ways to fail: no configuration, a response at a = 2 where the grid allows 0 and 1, a
    // grid of 100 to the fourth power = 100 million responses, and a configuration without any
    // response. The last also lies in a subfolder, which shows that the scan goes down into
    // folders and names a cabinet by its file name alone.
    writeCabinet(cabinets.getChildFile("NoConfig.bvc"), { { "P.wav", wavOf(4, 0.0f) } });
    writeCabinet(cabinets.getChildFile("Outside.bvc"),
                 { { "Config.json", text(config) }, { irName(2, 0, 0, 0), wavOf(8, 0.0f) } });
    writeCabinet(cabinets.getChildFile("Huge.bvc"),
                 { { "Config.json", text("{ \"IRs\" : { \"nc\" : 100, \"na\" : 100, \"nd\" : 100, \"nr\" : 100, "
                                         "\"ns\" : 8, \"sr\" : 48000 }, \"Load\" : 0, \"Render\" : {} }") } });
    writeCabinet(cabinets.getChildFile("Sub/Nested.bvc"), { { "Config.json", text(config) } });
    NeuralTraceCabinetManager manager(cabinets);
    ASSERT_EQ(manager.getEntries().size(), 4u);

    for (const char* name : { "NoConfig", "Outside", "Huge", "Nested" })
    {
        EXPECT_EQ(manager.getCabinet(name), nullptr) << name;
        // Load state 3 marks a refused cabinet.
        EXPECT_EQ(manager.getEntries()[(size_t)manager.indexOfCabinet(name)].loadState, 3) << name;
    }
    const int reads = manager.getNumFileReads();
    EXPECT_EQ(manager.getCabinet("NoConfig"), nullptr);
    // The refusal is kept, so asking again does not touch the disk.
    EXPECT_EQ(manager.getNumFileReads(), reads);
    EXPECT_EQ(manager.getCabinet("noconfig"), nullptr);
}

TEST_F(NeuralTraceCabinetManagerTest, ReportsTheFirstLoadFailure)
{
    struct Row
    {
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
        const char* message;
    };
    // Each row gets one step further than a plain failure before it: no configuration, an array
    // instead of an object, broken UTF-8, no "Load" section, a bad filter, a bad response.
    const Row rows[] = {
        { { { "x.txt", text("x") } }, "Error retrieving Cabinet config file, content may be corrupted" },
        { { { "Config.json", text("[1, 2]") } }, "Error parsing Cabinet config file" },
        // A last byte announcing continuation bytes the entry does not hold.
        { { { "Config.json", text("{\"IRs\" : \"\xf2") } }, "Error parsing Cabinet config file" },
        { { { "Config.json", text("{ \"IRs\" : {}, \"Render\" : {} }") } },
          "Cabinet config file is missing mandatory data" },
        { { { "Config.json", text(config) }, { "Filter.wav", text("not a wav") } },
          "Error loading Filter.wav IR, data may be corrupted" },
        { { { "Config.json", text(config) }, { irName(1, 0, 0, 0), text("not a wav") } },
          "Error loading IR, data may be corrupted" },
    };
    // Numbers and sizes a hostile configuration gives: each refused before anything is allocated or played.
    auto configWith = [](const juce::String& irs, const juce::String& render)
    {
        const juce::String json = "{ \"IRs\" : { " + irs + " }, \"Load\" : {}, \"Render\" : { " + render + " } }";
        return juce::MemoryBlock(json.toRawUTF8(), json.getNumBytesAsUTF8());
    };
    // Valid dimensions, so that rows using it fail only on the sample count, the sample rate or
    // the render values.
    const juce::String grid = "\"nc\" : 2, \"na\" : 2, \"nd\" : 2, \"nr\" : 2, ";
    const char* const invalidGrid = "Cabinet config file has an invalid impulse response grid";
    const char* const invalidRender = "Cabinet config file has invalid render settings";
    // Some numbers pass a careless check. 16 x 16 x 16 responses of 262144 samples make 2^30
    // floats, or 4 GiB. 4294967304 is 2^32 + 8 and would become 8 if cut to 32 bits. 65536 to the
    // fourth power is 2^64, which wraps to 0 in 64-bit arithmetic. 2147483648 is one more than a
    // 32-bit int holds.
    std::vector<Row> hostile {
        { { { "Config.json", configWith(grid + "\"ns\" : 8, \"sr\" : 1e300", "") } }, invalidGrid },
        { { { "Config.json", configWith(grid + "\"ns\" : 8, \"sr\" : 1", "") } }, invalidGrid },
        { { { "Config.json", configWith("\"nc\" : 16, \"na\" : 1, \"nd\" : 16, \"nr\" : 16, \"ns\" : 262144, "
                                        "\"sr\" : 48000",
                                        "") } },
          invalidGrid },
        // Sizes beyond int, negative or huge: refused before they are converted, each dimension on its own.
        { { { "Config.json", configWith("\"nc\" : 1e300, \"na\" : 2, \"nd\" : 2, \"nr\" : 2, \"ns\" : 8, \"sr\" : 48000",
                                        "") } },
          invalidGrid },
        { { { "Config.json", configWith("\"nc\" : 2, \"na\" : -1e300, \"nd\" : 2, \"nr\" : 2, \"ns\" : 8, "
                                        "\"sr\" : 48000",
                                        "") } },
          invalidGrid },
        { { { "Config.json", configWith(grid + "\"ns\" : 4294967304, \"sr\" : 48000", "") } }, invalidGrid },
        { { { "Config.json", configWith("\"nc\" : 65536, \"na\" : 65536, \"nd\" : 65536, \"nr\" : 65536, "
                                        "\"ns\" : 1, \"sr\" : 48000",
                                        "") } },
          invalidGrid },
        { { { "Config.json", configWith("\"nc\" : 2147483648, \"na\" : 1, \"nd\" : 1, \"nr\" : 1, \"ns\" : 8, "
                                        "\"sr\" : 48000",
                                        "") } },
          invalidGrid },
        { { { "Config.json", configWith(grid + "\"ns\" : 8, \"sr\" : 48000", "\"zmax\" : 1e300") } }, invalidRender },
        { { { "Config.json", configWith(grid + "\"ns\" : 8, \"sr\" : 48000", "\"zmin\" : -1") } }, invalidRender },
        { { { "Config.json", configWith(grid + "\"ns\" : 8, \"sr\" : 48000", "\"ggv\" : -1e300") } }, invalidRender },
    };
    // One-sample responses all naming the first place: each copy costs a whole response of the grid's length.
    Row repeated { { { "Config.json", configWith(grid + "\"ns\" : 262144, \"sr\" : 48000", "") } },
                   "Cabinet holds too many impulse responses" };
    // The two digits after P only keep the entry names distinct; the position read from each name
    // is a = b = c = d = 0. Forty copies of 262144 samples make 10,485,760, while the whole grid
    // needs 16 x 262144 = 4,194,304, so a limit on the grid alone would not catch this.
    for (int k = 0; k < 40; ++k)
        repeated.entries.push_back({ "P" + two(k) + "00xxR00xx00.wav", wavOf(1, 0.0f) });
    hostile.push_back(repeated);
    // The plain rows go in front, so the index printed on a failure is 0 to 5 for them, 6 to 16
    // for the hostile numbers and 17 for the repeated responses.
    hostile.insert(hostile.begin(), std::begin(rows), std::end(rows));
    for (const auto& row : hostile)
    {
        const juce::File file = cabinets.getChildFile("c.zip");
        writeCabinet(file, row.entries);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        Ferrox::HeapBlock<unsigned char> block;
        block.replaceWith(static_cast<const unsigned char*>(bytes.getData()), (std::int64_t)bytes.getSize());
        Ferrox::ZipFile zip(block);
        BrevantCabinetV2 cabinet(zip);
        EXPECT_FALSE(cabinet.getLoadStatus().ok);
        EXPECT_EQ(cabinet.getLoadStatus().message.toStdString(), row.message) << &row - hostile.data();
        // The next round writes to the same name and would otherwise append to this archive.
        ASSERT_TRUE(file.deleteFile());
    }
}

TEST_F(NeuralTraceCabinetManagerTest, SplitsNamesAndSortsBassFromGuitar)
{
    // The cabinets hold a configuration and no responses: listing and sorting work on names and do
    // not need a cabinet that loads. They are written out of order, so the sorted result is not
    // just the order of creation.
    for (const char* name :
         { "4x12 Cali V30 - Dyn 57", "8x10 Origin OBC - Ribbon", "2x12 Open - Back - Cond 87", "1x12 Small - Dyn 57" })
        writeCabinet(cabinets.getChildFile(juce::String(name) + ".bvc"), { { "Config.json", text(config) } });
    NeuralTraceCabinetManager manager(cabinets);
    EXPECT_EQ(manager.getBassCabinetNames(true), juce::StringArray({ "8x10 Origin OBC - Ribbon" }));
    EXPECT_EQ(manager.getGuitarCabinetNames(true),
              juce::StringArray({ "1x12 Small - Dyn 57", "2x12 Open - Back - Cond 87", "4x12 Cali V30 - Dyn 57" }));

    EXPECT_EQ(NeuralTraceCabinetManager::getCabinetModelName("4x12 Cali V30 - Dyn 57"), "Cali V30");
    // The model runs from the first space to the last " - ", so a dash inside it stays part of the
    // model. The microphone is what follows that last dash, or the whole name when there is none.
    EXPECT_EQ(NeuralTraceCabinetManager::getCabinetModelName("2x12 Open - Back - Cond 87"), "Open - Back");
    EXPECT_EQ(NeuralTraceCabinetManager::getCabinetMicName("4x12 Cali V30 - Dyn 57"), "Dyn 57");
    EXPECT_EQ(NeuralTraceCabinetManager::getCabinetMicName("Plain"), "Plain");
    EXPECT_EQ(NeuralTraceCabinetManager::getCabinetSizeName("4x12 Cali V30 - Dyn 57"), "4x12");
    EXPECT_TRUE(NeuralTraceCabinetManager::hasCabinetSize("4x12 Cali V30 - Dyn 57", "4x12"));
    // Puts the three parts back together, trimming each one first.
    EXPECT_EQ(NeuralTraceCabinetManager::makeCabinetName(" 4x12 ", "Cali V30 ", " Dyn 57"), "4x12 Cali V30 - Dyn 57");
}

} // namespace
