/*
 * Runs a cabinet engine on a second thread while the test thread changes its parameters, response
 * files or cabinet set, and requires finite output throughout. AudioThread starts processing in
 * its constructor; each test makes its changes and then calls stop(), which joins the thread and
 * returns the verdict. Nothing here locks the engine, so any synchronisation between the two
 * threads has to come from the engine itself.
 */
#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/Orlune.h"
#include "models/cabinets/Orlune4.h"
#include "models/cabinets/Talwer.h"

#include "CabinetWavFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace Ferrox;

// Runs `engine` on a sine in blocks of 64 on its own thread until stopped; reports non-finite output.
class AudioThread
{
public:
    // The engine is captured by reference and must outlive this object, so the tests declare it
    // first. stop() has to be called once: destroying a std::thread that is still joinable ends
    // the program.
    explicit AudioThread(AudioProcessor& engine)
        : thread(
              [this, &engine]
              {
                  std::vector<float> x(64), y(64);
                  for (int n = 0; !done.load(); ++n)
                  {
                      // The phase runs on across blocks as n * 64 + i, so the sine has no jump at
                      // a block edge.
                      for (int i = 0; i < 64; ++i)
                          x[size_t(i)] = float(std::sin(0.05 * (n * 64 + i)));
                      engine.process(x.data(), y.data(), 64);
                      for (float v : y)
                          if (!std::isfinite(v))
                              finite = false;
                      ++blocks;
                  }
              })
    {
    }

    /** Stops the thread once it has run at least `minimumBlocks` blocks; true when all output was finite. */
    bool stop(int minimumBlocks = 10)
    {
        // Waiting first makes sure the engine has processed some blocks even when the test's
        // changes finish before the new thread gets going.
        while (blocks.load() < minimumBlocks)
            std::this_thread::yield();
        done = true;
        thread.join();
        return finite.load();
    }

private:
    std::atomic<bool> done { false };
    std::atomic<bool> finite { true };
    std::atomic<int> blocks { 0 };
    // Declared last so that the flags and the counter above are initialised before the thread that
    // uses them starts.
    std::thread thread;
};

TEST(CabinetThreadTest, MicrophoneMovesWhileAudioRuns)
{
    Orlune orlune(BuiltInMicrophoneSet::makeHandler(), 48000.0f);
    orlune.setMaximumBlockSize(64);
    AudioThread audio(orlune);

    // The divisors 7, 5, 3 and 4 have a least common multiple of 420, so none of the 40 moves
    // repeats a combination of settings.
    for (int move = 0; move < 40; ++move)
    {
        (void)orlune.setParameterValue(Orlune::xParameter, float(move % 7) / 7.0f);
        (void)orlune.setParameterValue(Orlune::yParameter, float(move % 5) / 5.0f);
        (void)orlune.setParameterValue(Orlune::zParameter, float(move % 3) / 2.0f);
        (void)orlune.setParameterValue(Orlune::levelParameter, float(move % 4) / 4.0f);
    }
    EXPECT_TRUE(audio.stop());
}

TEST(CabinetThreadTest, ImpulseResponseFilesAreReplacedWhileAudioRuns)
{
    test::TemporaryFolder folder;
    for (int file = 0; file < 3; ++file)
    {
        std::vector<float> ir(static_cast<size_t>(500 + 300 * file));
        for (size_t n = 0; n < ir.size(); ++n)
            ir[n] = float(std::exp(-double(n) / 80.0) * std::cos(0.1 * (file + 1) * double(n)));
        // The files hold 500, 800 and 1100 samples, and the middle one is at 48000 Hz while the
        // engine runs at 44100 Hz, so the loads vary in both length and rate.
        test::writeFloatWav(folder.child("IR" + std::to_string(file) + ".wav"), ir, 1, file == 1 ? 48000 : 44100);
    }

    Talwer<float, 1, 1> talwer("External IR Processor", 44100.0f);
    talwer.setMaximumBlockSize(64);
    AudioThread audio(talwer);
    for (int load = 0; load < 12; ++load)
    {
        const std::string path = load % 4 == 3 ? std::string() : folder.child("IR" + std::to_string(load % 3) + ".wav");
        EXPECT_TRUE(talwer.setMetadata("IRPath0", Variant(String(path.c_str()))).ok);
        (void)talwer.setParameterValue(Talwer<float, 1, 1>::inputLevelParameter, float(load % 5) / 5.0f);
        (void)talwer.setParameterValue(Talwer<float, 1, 1>::consolidateParameter, load % 2 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(audio.stop());
}

TEST(CabinetThreadTest, CabinetSetsAreSwitchedWhileAudioRuns)
{
    auto grid = std::make_shared<RadialIR4DCabinetProcessor::IRHandler>(2, 2, 2, 2, 128, 44100.0f);
    std::vector<float> ir(128);
    for (size_t n = 0; n < ir.size(); ++n)
        ir[n] = float(std::exp(-double(n) / 20.0));
    for (int r = 0; r < 2; ++r)
        for (int a = 0; a < 2; ++a)
            for (int z = 0; z < 2; ++z)
                for (int w = 0; w < 2; ++w)
                    (void)grid->setOwnedResponse(ir.data(), 128, r, a, z, w);

    Orlune4 engine(RadialIR4DCabinetProcessor::getTransparentHandler(), 48000.0f);
    engine.setMaximumBlockSize(64);
    AudioThread audio(engine);
    for (int change = 0; change < 20; ++change)
    {
        // Even changes install the grid and odd ones the transparent set, so each pass replaces
        // the set of the pass before.
        engine.setIRHandler(change % 2 == 0 ? RadialIR4DCabinetProcessor::Handler(grid)
                                            : RadialIR4DCabinetProcessor::getTransparentHandler());
        (void)engine.setParameterValue(Orlune4::xParameter, float(change % 3) / 3.0f);
        (void)engine.setParameterValue(Orlune4::peak1GainParameter, float(change % 4) / 4.0f);
    }
    EXPECT_TRUE(audio.stop());
}

} // namespace
