/*
 * Answers the pack browser's questions from the audio processor and converts between the
 * framework's strings and integer states and the JUCE types the browser uses. Catalogue calls go
 * through manager(), which asks the processor each time, so no manager pointer is kept here. The
 * load requests return nothing; a caller learns the outcome from the state getters, and
 * getPackBank() hands out a bank only once getPackState() reads loaded. Favourites need both a
 * store and a reference for the named pack.
 */
#include "editor/shell/ProcessorPackBrowser.h"

#include "content/BrevantProfilesManager.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "framework/ProgramBankReference.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/programs/PackRatingsStore.h"

ProcessorPackBrowser::ProcessorPackBrowser(BrevantProcessorInterface& processorToUse, Session& sessionToUse,
                                           PresetLoader presetLoader, PresetStepper presetStepper,
                                           SyncConfigStore* favouritesStore)
    : processor(processorToUse)
    , session(sessionToUse)
    , loader(std::move(presetLoader))
    , stepper(std::move(presetStepper))
    , favourites(favouritesStore)
{
}

// Delegation hands over a reference to ownSession before that member is constructed. This works
// because the other constructor only binds the reference; reading the session in its initialisers
// or body would touch an object that does not exist yet.
ProcessorPackBrowser::ProcessorPackBrowser(BrevantProcessorInterface& processorToUse)
    : ProcessorPackBrowser(processorToUse, ownSession)
{
}

PackBrowserProcessor::LoadState ProcessorPackBrowser::loadStateOf(int managerState) noexcept
{
    switch (managerState)
    {
        case 0: return LoadState::notLoaded;
        case 1: return LoadState::loading;
        case 2: return LoadState::loaded;
        case 5: return LoadState::needsNewerVersion;
        // A state added to the manager needs a case of its own here, or the browser shows its
        // packs as failed.
        default: return LoadState::failed;
    }
}

BrevantProfilesManager& ProcessorPackBrowser::manager() const
{
    return processor.getProfilesManager();
}

Ferrox::juce_ext::AudioApplication& ProcessorPackBrowser::getAudioApplication()
{
    return processor.getAudioApplication();
}

juce::String ProcessorPackBrowser::getCurrentProfilePack()
{
    return getAudioApplication()
        .getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profilePack))
        .getString()
        .toJuceString();
}

juce::String ProcessorPackBrowser::getCurrentProfileName()
{
    return getAudioApplication()
        .getProgramMetadata(Ferrox::String(Ferrox::MetadataKeys::profileName))
        .getString()
        .toJuceString();
}

juce::String ProcessorPackBrowser::getProductName() const
{
    return PluginProperties::getInstance().getProductFolderName();
}

void ProcessorPackBrowser::loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int)
{
    // Calling an empty std::function throws std::bad_function_call, so the seam is tested first.
    // The two unnamed integers are not passed on.
    if (loader)
        loader(packName, presetName);
}

void ProcessorPackBrowser::stepPackPreset(bool next)
{
    if (stepper)
        stepper(next);
}

int ProcessorPackBrowser::getNumPacks() const
{
    return manager().getNumPacks();
}

int ProcessorPackBrowser::indexOfPack(const juce::String& packName) const
{
    return manager().indexOfPack(Ferrox::String(packName));
}

PackBrowserProcessor::LoadState ProcessorPackBrowser::getIndexesState() const
{
    return loadStateOf(manager().getIndexLoadingState());
}

void ProcessorPackBrowser::requestIndexesLoad()
{
    manager().requestIndexesLoad();
}

bool ProcessorPackBrowser::isIndexLoaded(int packIndex) const
{
    // Compares the manager's raw number, not a LoadState, so this 2 must stay in step with the
    // loaded case of loadStateOf().
    return manager().getIndexState(packIndex) == 2;
}

juce::Array<juce::StringArray> ProcessorPackBrowser::getPackIndex(int packIndex) const
{
    juce::Array<juce::StringArray> rows;
    const auto index = manager().getPackIndex(packIndex);
    // Rows and their fields keep the manager's order, and an index without rows gives an empty
    // array.
    for (const auto& row : index.rows)
    {
        juce::StringArray fields;
        for (const auto& field : row)
            fields.add(field.toJuceString());
        rows.add(std::move(fields));
    }
    return rows;
}

PackBrowserProcessor::LoadState ProcessorPackBrowser::getPackState(int packIndex) const
{
    const auto* reference = manager().getReference(packIndex);
    // An index without a reference reads as failed, not as notLoaded, so it does not look like a
    // pack still waiting to be requested.
    return reference != nullptr ? loadStateOf(reference->getState()) : LoadState::failed;
}

void ProcessorPackBrowser::requestPackLoad(int packIndex)
{
    (void)manager().requestPackLoad(packIndex);
}

// Gives nullptr in every state but loaded, which includes an index without a reference, so callers
// must check the result.
const Ferrox::ProgramBank* ProcessorPackBrowser::getPackBank(int packIndex) const
{
    // The manager's getter loads on demand and answers a fallback bank; the browser asks only for loaded packs.
    if (getPackState(packIndex) != LoadState::loaded)
        return nullptr;
    return manager().getPackBank(packIndex);
}

bool ProcessorPackBrowser::isPresetFavourite(const juce::String& packName, const juce::String& presetName)
{
    // Without a store the manager is not asked at all. A reference that is not null therefore also
    // proves that favourites is set, which the dereference in the next statement relies on.
    const auto* reference = favourites != nullptr ? manager().getReference(indexOfPack(packName)) : nullptr;
    return reference != nullptr && reference->isPresetFavourite(presetName.toStdString(), *favourites);
}

void ProcessorPackBrowser::setPresetFavourite(const juce::String& packName, const juce::String& presetName,
                                              bool favourite)
{
    // The same guard as in isPresetFavourite(): the body runs only with both a store and a
    // reference, and otherwise the mark is dropped silently.
    if (const auto* reference = favourites != nullptr ? manager().getReference(indexOfPack(packName)) : nullptr)
        reference->setPresetFavourite(presetName.toStdString(), favourite, *favourites);
}

PackRatingsStore& ProcessorPackBrowser::getRatingsStore()
{
    return PackRatingsStore::getInstance();
}

TableSettings* ProcessorPackBrowser::getPresetTableSettings()
{
    return PluginGlobalSettings::getInstance().getPresetTableSettings();
}

BrowserFilterComponentSettings* ProcessorPackBrowser::getPresetFilterSettings()
{
    return PluginGlobalSettings::getInstance().getPresetFilterComponentSettings();
}
