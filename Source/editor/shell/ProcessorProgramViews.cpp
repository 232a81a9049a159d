/*
 * Connects the program views to the processor's managers, and offers a second, detached variant
 * that touches only the application and the amp mode. Pack names are turned into manager indexes
 * on each call, so no index is held between calls. Finding a bank may load its pack, while listing
 * presets only reads the pack's reference. Loads leave through the loader seam for pack presets
 * and through the product's own processor for bank programs.
 */
#include "editor/shell/ProcessorProgramViews.h"

#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceManager.h"
#include "framework/AudioApplication.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankReference.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrevantProfilerAudioProcessor.h"

ProcessorProgramViews::ProcessorProgramViews(BrevantProcessorInterface& processorToUse, PresetLoader presetLoader)
    : processor(processorToUse)
    , loader(std::move(presetLoader))
{
}

Ferrox::juce_ext::AudioApplication& ProcessorProgramViews::getAudioApplication()
{
    return processor.getAudioApplication();
}

int ProcessorProgramViews::getAmpMode() const
{
    return processor.getAmpMode();
}

std::vector<SearchIndexEntry> ProcessorProgramViews::copyPackSearchEntries() const
{
    return processor.getProfilesManager().getSearchCandidates();
}

// Loads the pack on demand, unlike ProcessorPackBrowser::getPackBank(), which answers only for
// packs already loaded. An unknown name or a failed load gives nullptr.
const Ferrox::ProgramBank* ProcessorProgramViews::findPackBank(const juce::String& packName)
{
    auto& manager = processor.getProfilesManager();
    const int index = manager.indexOfPack(Ferrox::String(packName));
    if (index < 0 || !manager.loadPack(index).ok)
        return nullptr;
    // A bank named unlike its pack is the manager's fallback, not the pack's programs.
    const auto* bank = manager.getPackBank(index);
    // The names must match exactly; asked for "A", a bank called "B" is turned into nullptr.
    return bank != nullptr && bank->getName().toJuceString() == packName ? bank : nullptr;
}

std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>
ProcessorProgramViews::getPackPresets(const juce::String& packName)
{
    auto& manager = processor.getProfilesManager();
    // A name without a reference falls through to the empty list, so a caller cannot tell an
    // unknown pack from one without presets.
    if (const auto* reference = manager.getReference(manager.indexOfPack(Ferrox::String(packName))))
        return reference->getPresets();
    return {};
}

void ProcessorProgramViews::loadPackPreset(const juce::String& packName, const juce::String& presetName, int, int)
{
    if (loader)
        loader(packName, presetName);
}

void ProcessorProgramViews::loadBankProgram(int bankIndex, int programIndex)
{
    // On any other application the cast gives nullptr and the request is dropped without a report.
    if (auto* product = dynamic_cast<BrevantProfilerAudioProcessor*>(&processor.getAudioApplication()))
        product->loadBankProgram(bankIndex, programIndex);
}

const Ferrox::ProgramBankAggregator& ProcessorProgramViews::getTraceBanks()
{
    return processor.getTraceManager().getAggregator();
}

bool ProcessorProgramViews::areUserTracesRegistered() const
{
    // Only state 2 counts as registered; any other value reads as not yet registered.
    return processor.getTraceManager().getRegistrationState() == 2;
}

bool ProcessorProgramViews::ampTraceIncludesAmp() const
{
    return processor.ampTraceIncludesAmp();
}

//==============================================================================
DetachedProgramViews::DetachedProgramViews(BrevantProcessorInterface& processorToUse)
    : processor(processorToUse)
    , traceBanks(*processorToUse.getAudioApplication().getApplicationDescriptor())
{
}

Ferrox::juce_ext::AudioApplication& DetachedProgramViews::getAudioApplication()
{
    return processor.getAudioApplication();
}

int DetachedProgramViews::getAmpMode() const
{
    return processor.getAmpMode();
}
