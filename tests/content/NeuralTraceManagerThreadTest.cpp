#include "content/NeuralTraceManager.h"

#include "content/PackFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

TEST(NeuralTraceManagerThreadTest, SelectionsWhileRegistrationRunsAreAppliedAfterIt)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File traces(juce::String(folder.child("Brevant/Tracer Traces")));
    for (int b = 0; b < 20; ++b)
        (void)traces.getChildFile("Bank " + juce::String(b)).createDirectory();
    auto account = std::make_shared<Ferrox::test::FakeAccount>();

    NeuralTraceManager manager(traces, juce::File(juce::String(folder.child("Brevant/User Traces"))), account);
    manager.initDefaultBank(Ferrox::Program("Default", 2, "Brevant"));
    manager.startRegisterTraces();
    for (int i = 0; i < 200 && manager.getRegistrationState() != 2; ++i)
        manager.selectProgramBank("Bank 7", false);
    // A stop asks registration to end early; this one must have finished.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (manager.getRegistrationState() != 2 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::yield();
    manager.stopRegisterTraces();

    ASSERT_EQ(manager.getRegistrationState(), 2);
    manager.selectProgramBank("Bank 7", false);
    EXPECT_EQ(manager.getAggregator().getCurrentProgramBank()->getName(), Ferrox::String("Bank 7"));
    EXPECT_EQ(manager.getFolderNames().size(), 20);
}

/** A manager destroyed while thousands of traces register: the stop lands between two files and waits for the
    thread, which is never killed, and the files are left whole. */
TEST(NeuralTraceManagerThreadTest, AManagerDestroyedWhileThousandsOfTracesRegisterEndsCleanly)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File traces(juce::String(folder.child("Brevant/Tracer Traces")));
    auto account = std::make_shared<Ferrox::test::FakeAccount>();
    constexpr int numTraces = 3000;
    const juce::String text = R"({"Name":"T","Model":"FullNeuralTraceModel","Parameters":[],"Metadata":{}})";
    for (int b = 0; b < 3; ++b)
        ASSERT_TRUE(traces.getChildFile("Bank " + juce::String(b)).createDirectory());
    for (int i = 0; i < numTraces; ++i)
        ASSERT_TRUE(traces.getChildFile("Bank " + juce::String(i % 3) + "/T" + juce::String(i) + ".qrvtrc")
                        .replaceWithText(text));

    for (int run = 0; run < 2; ++run)
    {
        auto manager = std::make_unique<NeuralTraceManager>(
            traces, juce::File(juce::String(folder.child("Brevant/User Traces"))), account);
        manager->initDefaultBank(Ferrox::Program("Default", 2, "Brevant"));
        manager->startRegisterTraces();
        manager.reset();
    }

    int whole = 0;
    for (const auto& file : traces.findChildFiles(juce::File::findFiles, true, "*.qrvtrc"))
        whole += file.loadFileAsString().startsWithChar('{') ? 1 : 0;
    EXPECT_EQ(whole, numTraces);
}

/** An unscoped reader on the message thread while registration publishes the banks it loaded: every poll finds a
    current bank, the in-memory "Default" before the publication and a loaded one after it. */
TEST(NeuralTraceManagerThreadTest, AReaderDuringRegistrationAlwaysFindsABank)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File traces(juce::String(folder.child("Brevant/Tracer Traces")));
    for (int b = 0; b < 20; ++b)
        (void)traces.getChildFile("Bank " + juce::String(b)).createDirectory();
    auto account = std::make_shared<Ferrox::test::FakeAccount>();

    constexpr int registrations = 8;
    int polls = 0;
    int pollsWithoutABank = 0;
    for (int run = 0; run < registrations; ++run)
    {
        NeuralTraceManager manager(traces, juce::File(juce::String(folder.child("Brevant/User Traces"))), account);
        manager.initDefaultBank(Ferrox::Program("Default", 2, "Brevant"));
        manager.startRegisterTraces();
        // A stop ends a registration early, so the polls go on until it has published, within a bound far beyond
        // any machine's.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (; manager.getRegistrationState() != 2 && std::chrono::steady_clock::now() < deadline; ++polls)
            if (manager.getAggregator().getCurrentProgramBank() == nullptr)
                ++pollsWithoutABank;
        manager.stopRegisterTraces();
        ASSERT_EQ(manager.getRegistrationState(), 2);
        ASSERT_NE(manager.getAggregator().getCurrentProgramBank(), nullptr);
    }
    EXPECT_GT(polls, 0);
    EXPECT_EQ(pollsWithoutABank, 0) << "of " << polls << " polls";
}

} // namespace
