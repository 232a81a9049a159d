// The main editor's 30 ms tick (every view refreshed, on screen) and a whole-editor paint at 1216 x 783.
#include "views/support/FakeBrevantProcessor.h"

#include "editor/ThemeImageSource.h"
#include "editor/shell/BrevantMainEditor.h"
#include "views/programs/PackBrowserProcessor.h"
#include "views/programs/PackRatingsStore.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

namespace
{
// Under a bare Xvfb, Xlib's default handler exits the process on harmless BadAtom errors.
int ignoreXErrors(Display*, XErrorEvent*)
{
    // Xlib ignores the returned value; what matters is that the handler returns at all, so the
    // process carries on.
    return 0;
}

/** One JUCE initialisation for the process (window-system state does not survive a second one). */
void initialiseJuce()
{
    // The static's initialiser runs on the first call only, so each benchmark can call this
    // function without knowing which one runs first.
    static const bool done = [] {
        // Set before the initialiser, so the handler is already in place when JUCE starts talking
        // to the X server. It applies to the whole process.
        XSetErrorHandler(ignoreXErrors);
        // Never shut down: a function-local initialiser would be destroyed at exit after JUCE's own shutdown list,
        // which it then reads. The process ends right after the benchmarks.
        static auto* gui = new juce::ScopedJuceInitialiser_GUI();
        (void)gui;
        return true;
    }();
    (void)done;
}

/** A pack catalogue with no packs, loaded: the pack browser's refresh finds nothing to do. */
class EmptyPackCatalogue : public PackBrowserProcessor
{
public:
    // Keeps only a reference, so the application must outlive the catalogue.
    explicit EmptyPackCatalogue(Ferrox::juce_ext::AudioApplication& application) : app(application) {}

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override { return app; }
    juce::String getCurrentProfilePack() override { return {}; }
    juce::String getCurrentProfileName() override { return {}; }
    Session& getPackBrowserSession() override { return session; }
    juce::String getProductName() const override { return "Brevant"; }
    void loadPackPreset(const juce::String&, const juce::String&, int, int) override {}
    void stepPackPreset(bool) override {}
    int getNumPacks() const override { return 0; }
    int indexOfPack(const juce::String&) const override { return -1; }
    // Loaded together with a count of zero describes a finished, empty catalogue. That agrees with
    // the request methods doing nothing, as there is nothing left to fetch.
    LoadState getIndexesState() const override { return LoadState::loaded; }
    void requestIndexesLoad() override {}
    bool isIndexLoaded(int) const override { return false; }
    juce::Array<juce::StringArray> getPackIndex(int) const override { return {}; }
    // With no packs there is no valid index, so any index gets failed, which matches the null bank
    // returned below.
    LoadState getPackState(int) const override { return LoadState::failed; }
    void requestPackLoad(int) override {}
    const Ferrox::ProgramBank* getPackBank(int) const override { return nullptr; }
    bool isPresetFavourite(const juce::String&, const juce::String&) override { return false; }
    void setPresetFavourite(const juce::String&, const juce::String&, bool) override {}
    PackRatingsStore& getRatingsStore() override { return ratings; }
    TableSettings* getPresetTableSettings() override { return nullptr; }
    BrowserFilterComponentSettings* getPresetFilterSettings() override { return nullptr; }

private:
    Ferrox::juce_ext::AudioApplication& app;
    Session session;
    // Points into the temporary directory, so the benchmark stays away from a user's own ratings.
    PackRatingsStore ratings { Ferrox::File(Ferrox::String(juce::File::getSpecialLocation(juce::File::tempDirectory)
                                                               .getChildFile("brevant_bench_pack_settings")
                                                               .getFullPathName())),
                               Ferrox::String("bvps") };
};

// Builds a visible editor on a fake processor and takes it down again. Each benchmark makes its
// own, after initialiseJuce.
struct EditorOnScreen
{
    EditorOnScreen()
    {
        const juce::File archive(BREVANT_TEST_ARCHIVE);
        // The providers are static and shared by the whole process. They are set before the editor
        // is created, so that images it asks for while being built can be found.
        ThemeImageSource::setProvider(ThemeImageSource::fromArchiveFile(archive));
        ThemeImageSource::setDrawableProvider(ThemeImageSource::drawablesFromArchiveFile(archive));
        (void)processor.setSessionMetadata(Ferrox::String("GUIScalingFactor"), Ferrox::Variant((double)0.93f));
        EditorServices services;
        // The editor receives a plain pointer to a member of this fixture, so layout has to stay
        // alive as long as the editor does.
        services.layout = &layout;
        services.traceTypeOf = [](const juce::String&, const juce::String&) { return std::optional<juce::String>(); };
        services.packBrowser = std::make_shared<EmptyPackCatalogue>(processor);
        editor = std::make_unique<BrevantMainEditor>(processor, std::move(services));
        // Gives the editor a native window of its own; together with setVisible this puts it on
        // screen, so the refresh is measured for a showing component.
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    ~EditorOnScreen()
    {
        // The editor goes first, while the image providers, processor and layout it was given
        // still exist.
        editor.reset();
        ThemeImageSource::setProvider({});
        ThemeImageSource::setDrawableProvider({});
    }

    // Members are destroyed in reverse order, so processor and layout must stay declared ahead of
    // editor.
    Ferrox::test::FakeBrevantProcessor processor;
    BrowserSettingsState layout;
    std::unique_ptr<BrevantMainEditor> editor;
};

void BM_EditorTickIdle(benchmark::State& state)
{
    initialiseJuce();
    EditorOnScreen fixture;
    // Calls the refresh directly instead of waiting for a timer, so only the work of a tick is
    // measured.
    for (auto _ : state)
        fixture.editor->refreshAll();
    state.SetLabel("us per tick, nothing changing");
}
BENCHMARK(BM_EditorTickIdle)->Unit(benchmark::kMicrosecond);

void BM_EditorTickAllParametersChanging(benchmark::State& state)
{
    initialiseJuce();
    EditorOnScreen fixture;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        // Gives each parameter a new value on each tick: parameter 0 goes 1/99, 2/99 and so on up
        // to 1.0, then back to 0. The values stay within 0 to 1, and setting them is part of the
        // measured time.
        for (int i = 0; i < Ferrox::test::FakeBrevantProcessor::numHostParameters; ++i)
            fixture.processor.setHostParameter(i, (float)((step + i) % 100) / 99.0f);
        fixture.editor->refreshAll();
    }
    // The count is fixed text, while the loop follows numHostParameters; keep the two in step.
    state.SetLabel("us per tick, all 201 parameters moved");
}
BENCHMARK(BM_EditorTickAllParametersChanging)->Unit(benchmark::kMicrosecond);

void BM_EditorPaint(benchmark::State& state)
{
    initialiseJuce();
    EditorOnScreen fixture;
    // The image takes its size from the editor, whereas the label below is fixed text, so a new
    // default size or scale calls for a new label.
    juce::Image image(juce::Image::ARGB, fixture.editor->getWidth(), fixture.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        // Paints the editor with all its child components into the image; passing true ignores the
        // editor's own alpha level.
        fixture.editor->paintEntireComponent(g, true);
    }
    state.SetLabel("ms per paint at 1216 x 783");
}
BENCHMARK(BM_EditorPaint)->Unit(benchmark::kMillisecond);
} // namespace
