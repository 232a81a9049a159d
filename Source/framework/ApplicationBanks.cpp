/*
 * Passes bank loading and conversion on to ProgramFiles and files single programs into the banks
 * itself. The banks are changed through a writer scope, which the loads open themselves and store
 * receives from its caller. When filing, the placeholder names are resolved first, then the bank
 * name decides the path: a known bank becomes current and takes the program, an unknown one sends
 * it to the bank that is current already.
 */
#include "framework/ApplicationBanks.h"

#include "framework/GuardedProgramBanks.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "framework/ProgramFiles.h"

namespace Ferrox::juce_ext
{
namespace
{
const String userPresetsBank("User Presets 1");
const String userPreset("User Preset 1");
const String defaultName("Default");
} // namespace

ApplicationBanks::ApplicationBanks(GuardedProgramBanks& aggregator) noexcept
    : banks(aggregator)
{
}

void ApplicationBanks::loadBankFiles(const File& folder, const String& extension, const String& defaultBankName,
                                     const Program& templateProgram, UnknownMetadataHandler* unknownMetadata)
{
    // The scope lives until the function returns, so the whole load, file reading included,
    // happens under one lock.
    auto scope = banks.lock();
    ProgramFiles::loadProgramBanks(banks.write(scope), folder, extension, defaultBankName, templateProgram,
                                   unknownMetadata);
}

void ApplicationBanks::loadProgramFiles(const File& folder, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram, UnknownMetadataHandler* unknownMetadata)
{
    auto scope = banks.lock();
    ProgramFiles::loadProgramFiles(banks.write(scope), folder, extension, defaultBankName, templateProgram,
                                   unknownMetadata);
}

bool ApplicationBanks::convertLegacyBankFiles(const File& oldFolder, const String& bankExtension,
                                              const File& programsFolder, const String& programExtension,
                                              const Program& templateProgram, UnknownMetadataHandler* unknownMetadata)
{
    // No writer scope is taken: the conversion works from folder to folder and only reads the
    // application descriptor from the banks.
    return ProgramFiles::convertBankFilesToProgramFiles(oldFolder, bankExtension, programsFolder, programExtension,
                                                        templateProgram, banks.read().getApplicationDescriptor(),
                                                        unknownMetadata);
}

// Changes the caller's strings in place and treats them separately; a name other than the
// placeholder stays as it is.
void ApplicationBanks::resolveDefaultNames(String& bankName, String& programName)
{
    if (bankName == defaultName)
        bankName = userPresetsBank;

    if (programName == defaultName)
        programName = userPreset;
}

bool ApplicationBanks::isDefaultName(const String& name)
{
    return name == defaultName;
}

void ApplicationBanks::store(Program& p, ProgramWriteScope& writer)
{
    auto& aggregator = banks.write(writer);

    if (p.getBankName() == defaultName)
        p.setBankName(userPresetsBank);

    if (p.getName() == defaultName)
        p.setName(userPreset);

    // Looked up only after the placeholder has been replaced, otherwise a "Default" program would
    // miss an existing first user bank.
    const auto c = aggregator.indexOfProgramBank(p.getBankName());

    if (c < 0)
    {
        auto* bank = aggregator.getCurrentProgramBank();

        if (bank == nullptr)
            return;

        p.setUnsaved(true);
        p.setReadOnly(false);

        // A host restores the same state on every undo, preset recall or project reload: a program named like
        // the current one replaces it in place. Only a clash with another program renames, by one suffix, so
        // names never grow from one restore to the next.
        // Each try is one hashed probe: restores alternating between states add an entry each time, so the
        // suffixes to try grow with the bank.
        const ProgramBank::NameIndex names(*bank);
        // The index is built once and stays valid through the search below, because the bank is
        // not changed until a name is settled.
        const auto isFreeOrCurrent = [bank, &names](const String& name)
        {
            const auto index = names.indexOf(name);
            return index < 0 || index == bank->getCurrentProgramIndex();
        };
        // Each try starts from the original name, so the result is "Lead 3" and not "Lead 2 3".
        const auto baseName = p.getName();

        // If "Lead" belongs to another program and "Lead 2" is the current one, the search stops
        // at "Lead 2" and replaces it, so restoring the same state again adds nothing.
        for (int suffix = 2; !isFreeOrCurrent(p.getName()); ++suffix)
            p.setName(baseName + " " + String(suffix));

        bank->addOrReplaceProgram(p, true);
        return;
    }

    aggregator.setCurrentProgramBankIndex(c);
    auto* bank = aggregator.getProgramBank(c);
    const auto d = bank->indexOfProgram(p.getName());

    // In a known bank an equal name means the same program: its values are overwritten and no
    // suffix is tried.
    if (d >= 0)
    {
        bank->setCurrentProgramIndex(d);
        bank->getProgram(d)->copyValuesFrom(p);
        return;
    }

    p.setUnsaved(true);
    p.setReadOnly(false);
    bank->addOrReplaceProgram(p, true);
}

} // namespace Ferrox::juce_ext
