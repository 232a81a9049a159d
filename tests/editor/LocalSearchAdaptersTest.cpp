#include "editor/LocalSearchAdapters.h"
#include "BrowserCallRecorder.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

/** The editor's library side: records the calls that reach it. */
class RecordingLibrary : public LibraryEditorInterface
{
public:
    // Records bank, program and kind as one text, for example "load Captures/Head 4".
    void loadProgramWithConfirmation(const juce::String& bank, const juce::String& program, int kind) override
    {
        calls.add("load " + bank + "/" + program + " " + juce::String(kind));
    }
    void showTraceBrowser(bool show, int target, bool reset) override
    {
        // Flags and target are written as digits without a space: (true, 4, true) gives "traces
        // 141".
        calls.add("traces " + juce::String((int)show) + juce::String(target) + juce::String((int)reset));
    }
    // The empty overrides only satisfy the interface; a call to one of them leaves no trace in the
    // list.
    void toggleTraceBrowser(int, bool) override {}
    void showUserPresetBrowser(bool show, bool reset) override
    {
        calls.add("presets " + juce::String((int)show) + juce::String((int)reset));
    }
    void toggleFavouritesBrowser(bool) override {}
    // Returned as a reference, which the adapter has to hand on as a pointer to this same object.
    PresetListBrowserInterface& getPresetListBrowser() override { return browser; }
    BrowserInterface* getPackBrowser() override { return nullptr; }
    BrowserInterface* getUserPresetBrowser() override { return nullptr; }
    BrowserInterface* getTraceBrowser() override { return nullptr; }
    void selectPackPresetRow(const juce::String&, const juce::String&, bool) override {}
    void selectTraceRow(const juce::String&, const juce::String&, bool) override {}
    void selectUserPresetRow(const juce::String&, const juce::String&, bool) override {}
    void showTraceItemMenu(int, int) override {}

    BrowserCallRecorder browser;
    juce::StringArray calls;
};

TEST(LibrarySearchNavigationTest, ForwardsToTheLibraryAndHandsItsBrowserAsAPointer)
{
    RecordingLibrary library;
    int updates = 0;
    // Held by a pointer so that the test can delete the component while the adapter still exists.
    auto parent = std::make_unique<juce::Component>();
    LibrarySearchNavigation navigation(
        library, [&] { ++updates; }, parent.get());

    EXPECT_EQ(navigation.getPresetListBrowser(), &library.browser);
    navigation.showUserPresetBrowser(true, false);
    navigation.showTraceBrowser(true, 4, true);
    navigation.loadProgramWithConfirmation("Captures", "Head", 4);
    navigation.updateForCurrentProgram();
    // The order of the entries is the order of the calls above. Updating is missing here because
    // it goes to the callback and not to the library.
    EXPECT_EQ(library.calls.joinIntoString(","), "presets 10,traces 141,load Captures/Head 4");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(navigation.getAlertParent(), parent.get());
    // The adapter does not own the parent; after the deletion it must return null and not the old
    // address.
    parent.reset();
    EXPECT_EQ(navigation.getAlertParent(), nullptr) << "a deleted parent is not handed out";

    // An empty callback and a null parent are both allowed.
    LibrarySearchNavigation withoutCallback(library, {}, nullptr);
    withoutCallback.updateForCurrentProgram(); // does nothing
}

} // namespace
