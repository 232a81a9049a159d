#pragma once

#include "framework/ArtistPackInterface.h"
#include "processor/BrowserSettingsState.h"
#include "views/exchange/MarivoMainComponent.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BrevantProcessorInterface;
class FavouritesBrowserProcessor;
class LibraryProcessor;
class PackBrowserProcessor;
class ProgramViewsProcessor;
class TraceBrowserProcessor;

/** What the editor asks of the content managers and the global settings, as seams: the deliverables fill them
    from the processor (forProcessor), tests with recorders. @messageThread */
struct EditorServices
{
    /** The remembered layout; the editor reads it at construction and writes it back when it goes. */
    BrowserSettingsState* layout = nullptr;
    /** A pack that is missing, failed to load or needs a newer application. */
    std::function<bool(const juce::String& pack)> isPackUnavailable;
    /** The trace manager's registration state (0 not started, 1 registering, 2 done). */
    std::function<int()> traceRegistrationState;
    /** The profiles manager's load-all state (0 idle, 1 loading, 2 done). */
    std::function<int()> packLoadState;
    /** The "TraceType" of a program of the trace banks; nothing when the bank or program is not there. */
    std::function<std::optional<juce::String>(const juce::String& bank, const juce::String& program)> traceTypeOf;
    /** "Loading Amp Trace Alert Bypass" of the global settings, and its setter that saves the settings file. */
    std::function<int()> ampTraceAlertBypass;
    std::function<void(int)> setAmpTraceAlertBypass;
    /** How many packs the profiles manager lists (handed to the offline Discover view). */
    std::function<int()> packCount;
    /** Every pack of the profiles manager, in its order (handed to the Discover page as its local packs). The
        packs belong to the profiles manager, which outlives the editor. */
    std::function<std::vector<ArtistPackInterface*>()> allPacks;
    /** Run last in the destructor (the processor's editor-open flag). */
    std::function<void()> onClosed;
    /** What the pack browser uses of the processor (ProcessorPackBrowser in the deliverables); the editor keeps
        it alive as long as the browser. Required. */
    std::shared_ptr<PackBrowserProcessor> packBrowser;
    /** The processor's record of the MIDI settings page's selected tab; null keeps it for one editor. */
    int* midiSettingsTab = nullptr;
    /** The profiles manager's change messages (a pack added, loaded or changed); may be null. */
    juce::ChangeBroadcaster* packChanges = nullptr;
    /** What the library views (My Presets, My Traces, the user-preset browser) use of the processor
        (ProcessorLibrary in the deliverables); kept alive as long as the views. Without one the editor makes a
        ProcessorLibrary over the product's processor, or a DetachedLibrary over any other. */
    std::shared_ptr<LibraryProcessor> library;
    /** What the preset information strip and the sidebar use of the processor (ProcessorProgramViews); without
        one the editor makes a ProcessorProgramViews over the product's processor, or a DetachedProgramViews over
        any other. */
    std::shared_ptr<ProgramViewsProcessor> programViews;
    /** What the trace and favourites browsers use of the processor (ProcessorTraceBrowser,
        ProcessorFavouritesBrowser); without them the editor makes ones over the processor and the library with
        sessions of their own. */
    std::shared_ptr<TraceBrowserProcessor> traceBrowser;
    std::shared_ptr<FavouritesBrowserProcessor> favouritesBrowser;
    /** The processor's exchange manager for the library tabs and the Discover page; null offline (and on a
        processor other than the product's, unless given). */
    Ferrox::MarivoManager* marivoManager = nullptr;
    /** What the Discover page makes of its search results and landing pages. The installation fills it with the
        libraries that provide those pages; a factory left empty gives the page's plain stand-in. */
    Ferrox::DiscoverPageFactories discoverPages;
    /** Makes the real tracer view, a component that is also an EditorTracerView; the editor owns it. Without a
        factory (or when what it makes is not an EditorTracerView) the editor shows its stand-in. */
    std::function<std::unique_ptr<juce::Component>()> makeTracer;

    /** Services over the processor's own managers and layout and the process-wide global settings. */
    [[nodiscard]] static EditorServices forProcessor(BrevantProcessorInterface& processor);

    /** `services` with every adapter the caller left empty made over the processor: the pack browser's, the
        library views' and the program views' (detached ones over a processor other than the product's), the
        product's exchange manager, and the trace and favourites browsers'. */
    [[nodiscard]] static EditorServices withAdapters(EditorServices services, BrevantProcessorInterface& processor);
};
