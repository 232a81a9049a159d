#pragma once

#include "editor/BrowserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace PresetBrowserUtils
{
/** The heart cell of a preset table row. An empty heart shows only while the row is hovered; a filled one
    always. Clicking toggles the mark through the owner. Message thread only. */
class FavouriteColumnComponent : public juce::Component
{
public:
    explicit FavouriteColumnComponent(BrowserInterface& owner);

    /** The table model's refresh: the row's preset, its mark from the owner and the heart images, drawn in the
        accent colour for the loaded preset and the text colour otherwise (the dark theme's with forceDark, for
        tables that are dark in both themes). */
    void configure(int source, const juce::String& bankName, const juce::String& programName, bool isLoadedRow,
                   bool forceDark = false);

    void setHovered(bool hovered);

    [[nodiscard]] juce::DrawableButton& getButton() noexcept { return heartButton; }
    [[nodiscard]] int getSource() const noexcept { return source; }
    [[nodiscard]] const juce::String& getBankName() const noexcept { return bankName; }
    [[nodiscard]] const juce::String& getProgramName() const noexcept { return programName; }

    void resized() override;

private:
    void updateImages(bool isLoadedRow, bool forceDark);

    BrowserInterface& owner;
    juce::DrawableButton heartButton { "favourite button", juce::DrawableButton::ImageFitted };
    int source = -1;
    juce::String bankName;
    juce::String programName;
};
} // namespace PresetBrowserUtils
