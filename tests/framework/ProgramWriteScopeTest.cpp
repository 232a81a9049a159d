#include "framework/ProgramWriteScope.h"
#include "framework/AudioApplication.h"
#include "framework/GuardedProgramBanks.h"

#include "TestDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace
{
using Ferrox::Program;
using Ferrox::ProgramBank;
using Ferrox::juce_ext::AudioApplication;
using Ferrox::juce_ext::GuardedProgramBanks;
using Ferrox::juce_ext::ProgramWriteScope;
using Ferrox::testing::testDescriptor;

// The ways around the scope that must not compile. Each is a concept over the type, so that a way that compiles
// again turns its static_assert below into a compile error of this test.

/** A scope that ends before the banks it handed out are used: a temporary, or a const one. */
template <typename Banks>
concept WritesUnderATemporaryScope = requires(Banks& banks)
{
    banks.write(banks.lock());
};
template <typename Banks>
concept WritesUnderAConstScope = requires(Banks& banks, const ProgramWriteScope& scope)
{
    banks.write(scope);
};
template <typename Application>
concept HandsOutBanksUnderATemporaryScope = requires(Application& application)
{
    application.getProgramBankAggregator(ProgramWriteScope(application));
};
template <typename Application>
concept HandsOutTheProgramUnderATemporaryScope = requires(Application& application)
{
    application.findCurrentProgram(ProgramWriteScope(application));
};
template <typename Application>
concept StoresUnderATemporaryScope = requires(Application& application, Program& program)
{
    application.storeProgram(program, ProgramWriteScope(application));
};

/** A scope of no application, made by anyone. */
template <typename Scope>
concept MadeOfNoApplication = std::is_constructible_v<Scope, AudioApplication*> ||
    std::is_constructible_v<Scope, std::nullptr_t> || std::is_default_constructible_v<Scope>;

/** A check that rewrites a const program or bank in place. */
template <typename Application>
concept ChecksAConstProgram = requires(Application& application, const Program& program)
{
    application.checkProgram(program);
}
|| requires(Application& application, const Program& program)
{
    application.validateProgram(program);
};
template <typename Application>
concept ChecksAConstBank = requires(Application& application, const ProgramBank& bank)
{
    application.checkProgramBank(bank);
}
|| requires(Application& application, const ProgramBank& bank)
{
    application.validateProgramBank(bank);
};

/** A writer detached or replaced after the banks are made. */
template <typename Banks>
concept WriterCanBeDetached = requires(Banks& banks)
{
    banks.setWriter(nullptr);
};

static_assert(!WritesUnderATemporaryScope<GuardedProgramBanks>);
static_assert(!WritesUnderAConstScope<GuardedProgramBanks>);
static_assert(!HandsOutBanksUnderATemporaryScope<AudioApplication>);
static_assert(!HandsOutTheProgramUnderATemporaryScope<AudioApplication>);
static_assert(!StoresUnderATemporaryScope<AudioApplication>);
static_assert(!MadeOfNoApplication<ProgramWriteScope>);
static_assert(!ChecksAConstProgram<AudioApplication>);
static_assert(!ChecksAConstBank<AudioApplication>);
static_assert(!WriterCanBeDetached<GuardedProgramBanks>);

class ScopedApplication : public AudioApplication
{
public:
    ScopedApplication()
        : AudioApplication(&testDescriptor())
    {
        Program prototype("Default", 1, "Amp");
        prototype.addParameter(0, "Gain", 0.5f, Ferrox::ParameterRange {});
        registerParameters(prototype); // starts the parameter worker, whose writer lock the scope takes
        auto scope = getProgramBanks().lock();
        getProgramBankAggregator(scope).addOrReplaceProgramBank(ProgramBank("Factory", prototype, testDescriptor()),
                                                                true);
    }

    Ferrox::AudioApplicationDescriptor* getApplicationDescriptor() override { return &testDescriptor(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};

/** A scope that is not a held scope of the banks' writer fails at once, in every build: the banks are not handed
    out under it. */
TEST(ProgramWriteScopeTest, AScopeOfAnotherApplicationOfNoneOrOfAnotherThreadIsRefused)
{
    ScopedApplication application;
    ScopedApplication other;
    {
        ProgramWriteScope foreign(other);
        EXPECT_THROW((void)application.getProgramBankAggregator(foreign), std::logic_error);
        EXPECT_THROW((void)application.findCurrentProgram(foreign), std::logic_error);
    }
    {
        GuardedProgramBanks unowned(testDescriptor());
        auto none = unowned.lock();
        EXPECT_NO_THROW((void)unowned.write(none));
        EXPECT_THROW((void)application.getProgramBanks().write(none), std::logic_error);
    }

    // A scope is the calling thread's: another thread's, even of the right application, guards nothing here.
    std::binary_semaphore held { 0 };
    std::binary_semaphore used { 0 };
    ProgramWriteScope* elsewhere = nullptr;
    std::thread holder(
        [&]
        {
            ProgramWriteScope scope(application);
            elsewhere = &scope;
            held.release();
            used.acquire();
        });
    held.acquire();
    EXPECT_THROW((void)application.getProgramBankAggregator(*elsewhere), std::logic_error);
    used.release();
    holder.join();

    ProgramWriteScope own(application);
    EXPECT_NE(application.findCurrentProgram(own), nullptr);
}
} // namespace
