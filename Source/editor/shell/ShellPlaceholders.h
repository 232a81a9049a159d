#pragma once

#include "editor/shell/EditorTracerView.h"
#include "framework/AudioApplicationEditor.h"

#include <cstdint>
#include <vector>

/** A plain view where the editor has no real one to host (the Discover view and the mix assistant offline, the
    tracer on a processor without the tracing manager): it keeps the size it is given, paints a framed caption and
    records the operations the editor calls on it, so the editor's navigation can be exercised and watched.
    @messageThread */
class ShellPlaceholderView : public Ferrox::juce_ext::AudioApplicationEditor, public EditorTracerView
{
public:
    ShellPlaceholderView(Ferrox::juce_ext::AudioApplication& application, const juce::String& componentName,
                         int baseWidth, int baseHeight);

    void paint(juce::Graphics&) override;
    void refreshAll() override { ++refreshes; }

    // Browsers
    void resetView() { ++resets; searchText.clear(); }
    void setTargetSlot(int slot, bool refresh);
    void selectTrace(const juce::String& traceUuid, bool refresh);
    void setSearchText(const juce::String& text) { searchText = text; }
    void updateToolbarTheme() { ++themeUpdates; }

    // Quick search
    void updateTheme() { ++themeUpdates; }

    // Tracer
    void showPage(int page) { currentPage = juce::jlimit(0, 3, page); }
    void setDisplayMode(int mode) { displayMode = mode; }
    void setTraceReferences(std::vector<std::int64_t> references) { traceReferences = std::move(references); }
    [[nodiscard]] int getTracerPage() const override { return currentPage; }
    void showTracerPage(int page) override { showPage(page); }
    void setTracerDisplayMode(int mode) override { setDisplayMode(mode); }
    void setTracerReferences(std::vector<std::int64_t> references) override
    {
        setTraceReferences(std::move(references));
    }
    void refreshTracer() override { refreshControls(false); }

    // Discover view
    void setPacks(int count) { packsHanded = count; ++packListsHanded; }
    void showHome() { viewType = 0; ++homeRequests; }
    void requestMyProfileScreen() { viewType = 2; ++profileRequests; }

    // Footer
    void setCovered(bool c) { covered = c; ++coveredWrites; }

    // Base size of an auto-scaling child (base position x scale, base size x scale, truncated)
    void setBaseSize(int w, int h) { baseW = w; baseH = h; }
    void setScaledBounds(int x, int y, double scale);

    int refreshes = 0, resets = 0, themeUpdates = 0;
    int targetSlot = 0, targetSlotRefreshes = 0;
    juce::String selectedTrace, searchText;
    int currentPage = 0, displayMode = 0;
    std::vector<std::int64_t> traceReferences;
    int packsHanded = 0, packListsHanded = 0, homeRequests = 0, profileRequests = 0;
    int viewType = 0; ///< the Discover view's current view type (0 home)
    bool covered = false;
    int coveredWrites = 0;
    int baseW = 0, baseH = 0;
    /** Drawn in place of the component name when set. */
    juce::String caption;
};

/** The modal overlay: a plain component that dims what lies below it (black at alpha 0.4) and takes the clicks
    that land on it while visible. */
class ModalOverlayComponent : public juce::Component
{
public:
    ModalOverlayComponent() { setInterceptsMouseClicks(true, false); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff000000).withAlpha(alpha)); }
    void setBaseSize(int w, int h) { baseW = w; baseH = h; }
    void setScaledBounds(int x, int y, double scale);

    float alpha = 0.4f;
    int baseW = 0, baseH = 0;
};
