/*
 * Supplies the editor with its data sources, as callbacks and shared adapter objects.
 * `forProcessor` fills in the callbacks and pointers that read straight from a processor, and
 * `withAdapters` then creates whichever adapters the caller has left null. Some adapters are built
 * on others, so the order of creation matters. When the processor is not the full product one,
 * detached versions of the program views and the library are used.
 */
#include "editor/shell/EditorServices.h"

#include "content/BrevantProfilesManager.h"
#include "content/NeuralTraceManager.h"
#include "editor/shell/ProcessorBrowsers.h"
#include "editor/shell/ProcessorLibrary.h"
#include "editor/shell/ProcessorPackBrowser.h"
#include "editor/shell/ProcessorProgramViews.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/MetadataKeys.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrevantProfilerAudioProcessor.h"

// The callbacks capture a plain pointer to the processor, and `layout` and `packChanges` point
// into it, so the processor must outlive the returned services and every copy of them.
EditorServices EditorServices::forProcessor(BrevantProcessorInterface& processor)
{
    EditorServices s;
    s.layout = &processor.getBrowserSettings();
    auto* p = &processor;
    s.isPackUnavailable = [p](const juce::String& pack)
    {
        // The index is looked up by name on each call rather than kept, so it stays right when the
        // packs change.
        auto& manager = p->getProfilesManager();
        return manager.isPackUnavailable(manager.indexOfPack(Ferrox::String(pack)));
    };
    s.traceRegistrationState = [p] { return p->getTraceManager().getRegistrationState(); };
    s.packLoadState = [p] { return p->getProfilesManager().getLoadAllState(); };
    s.traceTypeOf = [p](const juce::String& bank, const juce::String& program) -> std::optional<juce::String>
    {
        auto& traces = p->getTraceManager();
        // The reader is needed to reach the aggregator and stays in scope until the lookup ends.
        // The result is a string of its own, so no pointer into the banks leaves this function.
        const auto reader = traces.readBanks();
        auto& banks = traces.getAggregator(reader);
        const int b = banks.indexOfProgramBank(Ferrox::String(bank));
        const auto* programBank = b >= 0 ? banks.getProgramBank(b) : nullptr;
        if (programBank == nullptr)
            return std::nullopt;
        const int i = programBank->indexOfProgram(Ferrox::String(program));
        const auto* found = i >= 0 ? programBank->getProgram(i) : nullptr;
        if (found == nullptr)
            return std::nullopt;
        // A program that was found gives a value even if its text is empty; `nullopt` is kept for
        // an unknown bank or program.
        return found->getMetadata(Ferrox::String(Ferrox::MetadataKeys::traceType)).getString().toJuceString();
    };
    s.ampTraceAlertBypass = []
    {
        // A missing setting reads as 0, and the setter below ignores the value in that case.
        auto* entry = PluginGlobalSettings::getInstance().getLoadingAmpTraceAlertBypass();
        return entry != nullptr ? entry->getValue() : 0;
    };
    s.setAmpTraceAlertBypass = [](int value)
    {
        if (auto* entry = PluginGlobalSettings::getInstance().getLoadingAmpTraceAlertBypass())
        {
            entry->setValue(value);
            (void)entry->save();
        }
    };
    s.packCount = [p] { return p->getProfilesManager().getNumPacks(); };
    s.allPacks = [p]
    {
        std::vector<ArtistPackInterface*> packs;
        auto& profiles = p->getProfilesManager();
        // Null entries are skipped, so the list can be shorter than `packCount`: three packs with
        // one null reference give two pointers. The pointers are not owned.
        for (int i = 0; i < profiles.getNumPacks(); ++i)
            if (auto* pack = profiles.getReference(i))
                packs.push_back(pack);
        return packs;
    };
    s.packChanges = &processor.getProfilesManager();
    return s;
}

// Adapters already set by the caller are kept, so calling this on complete services replaces none
// of them.
EditorServices EditorServices::withAdapters(EditorServices services, BrevantProcessorInterface& processor)
{
    if (services.packBrowser == nullptr)
        services.packBrowser = std::make_shared<ProcessorPackBrowser>(processor);
    // Null for any other kind of processor, which selects the detached adapters below.
    auto* product = dynamic_cast<BrevantProfilerAudioProcessor*>(&processor.getAudioApplication());
    if (services.programViews == nullptr)
    {
        if (product != nullptr)
            services.programViews = std::make_shared<ProcessorProgramViews>(processor);
        else
            services.programViews = std::make_shared<DetachedProgramViews>(processor);
    }
    // Has to come before the trace and favourites browsers, since both are constructed from
    // `*services.library`.
    if (services.library == nullptr)
    {
        if (product != nullptr)
            services.library = std::make_shared<ProcessorLibrary>(*product);
        else
            services.library = std::make_shared<DetachedLibrary>(processor.getAudioApplication());
    }
    if (services.marivoManager == nullptr && product != nullptr)
        services.marivoManager = product->getOnlineManager().getMarivoManager();
    if (services.traceBrowser == nullptr)
        services.traceBrowser = std::make_shared<ProcessorTraceBrowser>(
            processor.getAudioApplication(), *services.library, services.traceRegistrationState);
    // Without the product processor there is no profiles manager to hand over, and the adapter
    // receives null in its place.
    if (services.favouritesBrowser == nullptr)
        services.favouritesBrowser =
            std::make_shared<ProcessorFavouritesBrowser>(processor.getAudioApplication(), *services.library,
                                                         product != nullptr ? &product->getProfilesManager() : nullptr);
    return services;
}
