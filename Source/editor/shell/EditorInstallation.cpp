// Compiled into the deliverables only: installs the main editor as the processor's editor.
#include "editor/BrevantLookAndFeel.h"
#include "editor/shell/BrevantMainEditor.h"
#include "editor/shell/EditorTracerView.h"
#include "editor/shell/ProcessorBrowsers.h"
#include "editor/shell/ProcessorLibrary.h"
#include "editor/shell/ProcessorPackBrowser.h"
#include "editor/shell/ProcessorProgramViews.h"
#include "framework/GlobalIntegerSettings.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "neural_tracer/TracingManagerAdapter.h"
#include "neural_tracer/view/NeuralTracerComponent.h"
#include "neural_tracer/view/NeuralTracerProcessorHost.h"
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

/** Keeps the tracer view's host alive for as long as the view (a base, so it is built before the view and goes after
    it: the view's destructor still writes its state through the host). */
struct TracerHostHolder
{
    TracerHostHolder(BrevantProfilerAudioProcessor& processor, BrevantProcessorInterface& services,
                     NeuralTraceTracingManager& manager)
        : processorHost(manager, services, processor.getTracerPreviewPlayer(), PluginProperties::getInstance(),
               PluginGlobalSettings::getInstance(), processor.getTracerViewMemory(),
               [owner = &processor](int, int) {
                   // A trace saved from the tracer is listed at once by the open editor's trace browser.
                   if (auto* editor = dynamic_cast<BrevantMainEditor*>(owner->getActiveEditor()))
                       editor->rebuildTraceBrowserRows();
               })
    {
    }

    NeuralTracerProcessorHost processorHost;
};

/** The tracer view over the processor's tracing manager, as the main editor drives it. */
class ProcessorNeuralTracer : private TracerHostHolder, public NeuralTracerComponent, public EditorTracerView
{
public:
    ProcessorNeuralTracer(BrevantProfilerAudioProcessor& processor, BrevantProcessorInterface& services,
                          NeuralTraceTracingManager& manager)
        : TracerHostHolder(processor, services, manager)
        , NeuralTracerComponent(processor, processorHost)
    {
    }

    [[nodiscard]] int getTracerPage() const override { return getCurrentPage(); }
    void showTracerPage(int page) override { showPage(page); }
    void setTracerDisplayMode(int mode) override { setDisplayMode(mode); }
    void setTracerReferences(std::vector<std::int64_t> references) override
    {
        juce::Array<juce::int64> traces;
        for (const auto reference : references)
            traces.add((juce::int64)reference);
        setSelectedTraces(std::move(traces));
    }
    void refreshTracer() override { refreshControls(false); }
};

/** What My Traces edits traces through: the processor's tracing manager. */
class TracingManagerLibraryTracer : public LibraryTracer
{
public:
    explicit TracingManagerLibraryTracer(NeuralTraceTracingManager& managerToUse)
        : manager(managerToUse)
    {
    }

    bool hasPendingTrace() override { return manager.hasPendingTrace(); }
    void loadTraceForEditing(int folderIndex, int traceIndex) override
    {
        if (const auto result = manager.loadTraceForEditing(folderIndex, traceIndex); result.failed())
            juce::Logger::writeToLog("Trace not loaded for editing: " + result.getErrorMessage());
    }

private:
    NeuralTraceTracingManager& manager;
};

/** The tracing manager's tracer when the processor runs the real one; none otherwise (the library's stand-in). */
std::unique_ptr<LibraryTracer> libraryTracerOf(BrevantProfilerAudioProcessor& processor)
{
    if (auto* manager = TracingManagerAdapter::find(processor.getTracingManager()))
        return std::make_unique<TracingManagerLibraryTracer>(*manager);
    return nullptr;
}

/** The real tracer view when the processor runs the real tracing manager; nothing otherwise (the editor keeps its
    stand-in). */
std::function<std::unique_ptr<juce::Component>()> tracerFactoryOf(BrevantProfilerAudioProcessor& processor,
                                                                   BrevantProcessorInterface& services)
{
    if (TracingManagerAdapter::find(processor.getTracingManager()) == nullptr)
        return {};
    auto* owner = &processor;
    auto* processorServices = &services;
    return [owner, processorServices]() -> std::unique_ptr<juce::Component> {
        auto* manager = TracingManagerAdapter::find(owner->getTracingManager());
        if (manager == nullptr)
            return nullptr;
        return std::make_unique<ProcessorNeuralTracer>(*owner, *processorServices, *manager);
    };
}

/** The pages the Discover page makes. Left empty, the editor makes the search results page over its own local
    search, and the Discover page its landing page. */
Ferrox::DiscoverPageFactories discoverPageFactories()
{
    Ferrox::DiscoverPageFactories factories;
    return factories;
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
    auto library = std::make_shared<ProcessorLibrary>(processor, browserMemoryOf(processor).userPresetBrowser,
                                                      libraryTracerOf(processor));
    editorServices.library = library;
    editorServices.traceBrowser =
        std::make_shared<ProcessorTraceBrowser>(processor, *library, editorServices.traceRegistrationState,
                                                browserMemoryOf(processor).traceBrowser);
    editorServices.favouritesBrowser = std::make_shared<ProcessorFavouritesBrowser>(
        processor, *library, &processor.getProfilesManager(), browserMemoryOf(processor).favouritesBrowser,
        presetLoaderOf(processor));
    editorServices.programViews = std::make_shared<ProcessorProgramViews>(*services, presetLoaderOf(processor));
    editorServices.midiSettingsTab = &browserMemoryOf(processor).midiSettingsTab;
    editorServices.makeTracer = tracerFactoryOf(processor, *services);
    editorServices.discoverPages = discoverPageFactories();
    // The tracer comes back open when a new trace was being made in it as the last editor closed.
    if (editorServices.makeTracer && editorServices.layout != nullptr)
        editorServices.layout->tracerOpen = processor.getTracerViewMemory().wasOpen;
    return new BrevantMainEditor(*services, std::move(editorServices));
}

/** Every component without a look-and-feel of its own draws with the product's, in the theme the user chose. */
void installProductAppearance()
{
    auto& lookAndFeel = BrevantLookAndFeel::getInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const auto* theme = PluginGlobalSettings::getInstance().getGuiTheme();
    lookAndFeel.setThemeMode(theme != nullptr ? theme->getValue() : 0, true);
}

[[maybe_unused]] const bool installed = EditorFactory::install(&createMainEditor);
[[maybe_unused]] const bool appearanceInstalled = EditorFactory::installAppearance(&installProductAppearance);
} // namespace
