#include "content/NeuralTraceManager.h"

#include "content/PackFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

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
    manager.stopRegisterTraces();

    ASSERT_EQ(manager.getRegistrationState(), 2);
    manager.selectProgramBank("Bank 7", false);
    EXPECT_EQ(manager.getAggregator().getCurrentProgramBank()->getName(), Ferrox::String("Bank 7"));
    EXPECT_EQ(manager.getFolderNames().size(), 20);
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
    constexpr int maximumPolls = 1000000;
    int polls = 0;
    int pollsWithoutABank = 0;
    for (int run = 0; run < registrations; ++run)
    {
        NeuralTraceManager manager(traces, juce::File(juce::String(folder.child("Brevant/User Traces"))), account);
        manager.initDefaultBank(Ferrox::Program("Default", 2, "Brevant"));
        manager.startRegisterTraces();
        for (int i = 0; i < maximumPolls && manager.getRegistrationState() != 2; ++i, ++polls)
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
