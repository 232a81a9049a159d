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

} // namespace
