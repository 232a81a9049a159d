#pragma once

#include "editor/CustomConcertinaPanel.h"
#include "online/update/PluginVersionChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** The sidebar's "Update" entry: the section header with the theme's update icons and, when the installed
    version differs from the latest release, a two-line badge ("Update\navailable!" or "Beta\nversion").
    Follows every check of the shared update checker. @messageThread */
class SoftwareUpdateSidebarComponent : public CustomConcertinaPanel::PanelHeader, public juce::AsyncUpdater
{
public:
    SoftwareUpdateSidebarComponent();
    ~SoftwareUpdateSidebarComponent() override;

    void handleAsyncUpdate() override;
    void paint(juce::Graphics& g) override;

    /** Rebuilds both icons from the current theme. */
    void updateIcons();

    /** The badge of an update state: empty for up to date and for no answer. */
    [[nodiscard]] static juce::String getBadgeText(int updateState);

    [[nodiscard]] const juce::String& getBadge() const noexcept { return badge; }
    [[nodiscard]] int getUpdateState() const noexcept { return updateState; }

private:
    // The header is built without icons: this entry draws its own, so that a theme change can replace them.
    std::shared_ptr<CachedResampledImage> offIcon, onIcon;
    std::shared_ptr<online::PluginVersionChecker> checker;
    int updateState = 0;
    juce::String badge;
};

} // namespace Ferrox
