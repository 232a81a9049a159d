#pragma once

#include "editor/ExchangeLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** The Discover page's back button: the back icon stretched over a dark square. @messageThread */
class DiscoverBrowserBackButton : public juce::Button
{
public:
    DiscoverBrowserBackButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Image mImage;
};

/** Rounded choice boxes with sort or choice arrows ("DrawSortArrows" / "DrawChoiceArrows" properties) and dark
    menus. Shared while anybody holds it. */
class PelivoSortLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PelivoSortLookAndFeel();

    /** The living instance, or a new one once the last holder released the previous. @messageThread */
    [[nodiscard]] static std::shared_ptr<PelivoSortLookAndFeel> getInstance();

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
};

/** The Discover search box: a dark pill. Shared while anybody holds it. */
class PelivoTextEditorLookAndFeel : public PelivoLookAndFeel
{
public:
    PelivoTextEditorLookAndFeel();

    /** The living instance, or a new one once the last holder released the previous. @messageThread */
    [[nodiscard]] static std::shared_ptr<PelivoTextEditorLookAndFeel> getInstance();

    void fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
};

} // namespace Ferrox
