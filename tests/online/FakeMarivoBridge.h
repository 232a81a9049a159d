/*
 * Supplies the account session's tests with a configuration held by the bridge and an account
 * section that the caller owns.
 */
#pragma once

#include "online/MarivoPluginInterface.h"

namespace Ferrox::test
{

/** A bridge that gives a fixed client configuration and account section; program operations are not used by
    the account session and fail. */
class FakeMarivoBridge : public MarivoPluginInterface
{
public:
    FakeMarivoBridge(MarivoClientConfig configToUse, AccountSection& accountToUse)
        : config(std::move(configToUse))
        , account(accountToUse)
    {
    }

    MarivoClientConfig getClientConfig() override { return config; }
    AccountSection* getAccount() override { return &account; }
    std::string getEntityType(const ProgramInterface&) override { return {}; }
    std::string getProgramName(const ProgramInterface&) override { return {}; }
    // Hands out a new object on each call as a raw pointer; it is reference-counted, so holding it
    // in a juce::var or a ReferenceCountedObjectPtr is what frees it later.
    juce::DynamicObject* getProgramMetadata(const ProgramInterface&) override { return new juce::DynamicObject(); }
    std::optional<juce::MemoryBlock> serializeProgram(const ProgramInterface&) override { return std::nullopt; }
    std::shared_ptr<ProgramInterface> createProgramFromDownload(const juce::MemoryBlock&, std::string) override
    {
        return nullptr;
    }
    juce::Result saveEntityToFolder(ProgramInterface&, std::string, std::string, std::string, bool) override
    {
        return juce::Result::fail("not supported");
    }
    juce::Result checkNameClash(std::string, std::string, std::string) override { return juce::Result::ok(); }
    juce::StringArray getFolderNames(std::string) override { return {}; }
    std::string getProgramInfoText(const juce::var&, std::string) override { return {}; }

    // Public and read again by each getClientConfig call, so a change made here after construction
    // shows up in the next one.
    MarivoClientConfig config;
    // Held by reference: the section has to outlive the bridge.
    AccountSection& account;
};

} // namespace Ferrox::test
