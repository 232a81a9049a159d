#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/CloseButtonX.h"
#include "editor/PresetListBrowserInterface.h"
#include "views/library/TracesManagerComponent.h"
#include "views/library/UserPresetsManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Ferrox
{
class MarivoManager;
}
class PresetTabsComponent;

/** A tab of the library tabs: the tab name in Inter Bold on a rounded plate that shows for the front tab (and
    faintly while hovered). @messageThread */
class MyTabBarButton : public juce::TabBarButton
{
public:
    MyTabBarButton(const juce::String& name, juce::TabbedButtonBar& bar, PresetTabsComponent& owner, int tabIndex);

    /** The trimmed name's width in Inter Bold at 0.6 x depth, plus depth, limited to [2 x depth, 8 x depth]. */
    int getBestTabLength(int depth) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    [[nodiscard]] int getTabIndex() const noexcept { return tabIndex; }

private:
    PresetTabsComponent& owner;
    int tabIndex;
};

/** The "My Presets" / "My Traces" library view: two tabs holding the user-presets manager and the traces manager
    (not owned by the tabs), centred tab buttons and a close button "Exit Presets". It reaches the editor only
    through PresetListBrowserInterface: showing the view hides the pack browser, and every shown tab is reported.
    The editor initialises the two managers. @messageThread */
class PresetTabsComponent : public AutoScalingMixin<juce::TabbedComponent>, public juce::ActionListener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff040404;
    static constexpr juce::uint32 tabPlateColour = 0xff262626;

    /** @param marivo the exchange manager, null offline; not used by the view
        @param onExit run (when set) before the close button hides the view
        @param frontTextColour the front tab's text colour (the editor gives the dark theme's accent) */
    PresetTabsComponent(PresetListBrowserInterface& browserInterface, Ferrox::MarivoManager* marivo,
                        std::function<void()> onExit, juce::Colour frontTextColour);
    ~PresetTabsComponent() override;

    /** Selects a tab (0 "My Presets", 1 "My Traces"), reporting it when it changes. */
    void showTab(int index);

    [[nodiscard]] UserPresetsManagerComponent& getPresetsManager() noexcept { return presetsManager; }
    [[nodiscard]] TracesManagerComponent& getTracesManager() noexcept { return tracesManager; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }

    // TabbedComponent
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    juce::TabBarButton* createTabButton(const juce::String& tabName, int tabIndex) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void actionListenerCallback(const juce::String&) override {}

private:
    PresetListBrowserInterface& browserInterface;
    CloseButtonX closeButton { "Exit Presets", true };
    std::function<void()> exitCallback;
    UserPresetsManagerComponent presetsManager;
    TracesManagerComponent tracesManager { "TracesManagerComponent" };
    // Layout in base units: the header band (48) and its margin (9) place the close button; the tab bar is 32
    // deep at y 38 and the content starts 20 below it.
    int headerHeight = 0, headerMargin = 0, tabDepth = 0, tabBarY = 0, contentGap = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetTabsComponent)
};
