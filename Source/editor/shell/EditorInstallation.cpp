// Compiled into the deliverables only: installs the main editor as the processor's editor.
#include "editor/shell/BrevantMainEditor.h"
#include "editor/shell/ProcessorBrowsers.h"
#include "editor/shell/ProcessorLibrary.h"
#include "editor/shell/ProcessorPackBrowser.h"
#include "editor/shell/ProcessorProgramViews.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "processor/EditorFactory.h"

#include <functional>
#include <map>

namespace
{
/** What the browsers and the MIDI settings page of each processor's editors leave behind. */
struct BrowserMemory
{
    PackBrowserProcessor::Session packBrowser;
    PackBrowserProcessor::Session userPresetBrowser;
    TraceBrowserProcessor::Session traceBrowser;
    FavouritesBrowserProcessor::Session favouritesBrowser;
    int midiSettingsTab = 0;
};

BrowserMemory& browserMemoryOf(BrevantProfilerAudioProcessor& processor)
{
    static std::map<const BrevantProfilerAudioProcessor*, BrowserMemory> memories;
    return memories[&processor];
}

/** Pack-preset loads through the processor; the open editor then follows the new program. */
std::function<void(const juce::String&, const juce::String&)> presetLoaderOf(BrevantProfilerAudioProcessor& processor)
{
    auto* owner = &processor;
    return [owner](const juce::String& pack, const juce::String& preset) {
        Ferrox::Result result = Ferrox::Result::success();
        if (!owner->loadPackPreset(result, Ferrox::String(pack), Ferrox::String(preset), false, true).ok)
            juce::Logger::writeToLog("Pack preset not loaded: " + result.message.toJuceString());
        else if (auto* editor = dynamic_cast<BrevantMainEditor*>(owner->getActiveEditor()))
            editor->updateForCurrentProgram();
    };
}

/** Pack-browser loads and steps through the processor. */
std::shared_ptr<PackBrowserProcessor> packBrowserOf(BrevantProfilerAudioProcessor& processor,
                                                    BrevantProcessorInterface& services)
{
    auto* owner = &processor;
    return std::make_shared<ProcessorPackBrowser>(
        services, browserMemoryOf(processor).packBrowser, presetLoaderOf(processor),
        [owner](bool next) {
            // The browser itself brings the editor in line after a step.
            Ferrox::Result result = Ferrox::Result::success();
            if (!owner->loadAdjacentPackPreset(result, next, false).ok)
                juce::Logger::writeToLog("Pack preset not loaded: " + result.message.toJuceString());
        });
}

juce::AudioProcessorEditor* createMainEditor(BrevantProfilerAudioProcessor& processor)
{
    auto* services = dynamic_cast<BrevantProcessorInterface*>(&processor);
    if (services == nullptr)
        return nullptr; // a processor without the editor's interface keeps its stand-in
    auto editorServices = EditorServices::forProcessor(*services);
    auto* owner = &processor;
    editorServices.onClosed = [owner] { owner->editorClosed(); };
    editorServices.packBrowser = packBrowserOf(processor, *services);
    auto library = std::make_shared<ProcessorLibrary>(processor, browserMemoryOf(processor).userPresetBrowser);
    editorServices.library = library;
    editorServices.traceBrowser =
        std::make_shared<ProcessorTraceBrowser>(processor, *library, editorServices.traceRegistrationState,
                                                browserMemoryOf(processor).traceBrowser);
    editorServices.favouritesBrowser = std::make_shared<ProcessorFavouritesBrowser>(
        processor, *library, &processor.getProfilesManager(), browserMemoryOf(processor).favouritesBrowser,
        presetLoaderOf(processor));
    editorServices.programViews = std::make_shared<ProcessorProgramViews>(*services, presetLoaderOf(processor));
    editorServices.midiSettingsTab = &browserMemoryOf(processor).midiSettingsTab;
    return new BrevantMainEditor(*services, std::move(editorServices));
}

[[maybe_unused]] const bool installed = EditorFactory::install(&createMainEditor);
} // namespace
