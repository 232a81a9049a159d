/*
 * Draws the Discover page's back button, choice boxes and search box. The two look-and-feel
 * classes set their colours once in the constructor and read them back through the drawn
 * component, so a box or editor can override a colour for itself. Sizes in the box and editor
 * drawing follow the component's height, which lets them scale with the page. Both classes are
 * handed out through one helper that shares a single living instance per type.
 */
#include "views/exchange/DiscoverControls.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"

#include <mutex>

namespace Ferrox
{

namespace
{
juce::Font interRegular(float height)
{
    return juce::Font(juce::FontOptions(getInterRegularTypeface()).withHeight(height));
}

// Each T gets its own mutex and weak pointer. The weak pointer does not keep the instance alive,
// and JUCE components do not own their look and feel, so a caller must hold the returned pointer
// for as long as a component uses it.
template <typename T>
std::shared_ptr<T> sharedInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<T> shared;
    // Makes the check and the creation one step, so two threads cannot each create an instance.
    const std::lock_guard guard(mutex);
    auto instance = shared.lock();
    if (instance == nullptr)
    {
        instance = std::make_shared<T>();
        shared = instance;
    }
    return instance;
}

// A missing property counts as false.
bool hasTrueProperty(juce::Component& component, const juce::Identifier& name)
{
    const auto& properties = component.getProperties();
    return properties.contains(name) && (bool)properties[name];
}
} // namespace

// The text "Back" is not painted; paintButton draws only the fill and the icon.
DiscoverBrowserBackButton::DiscoverBrowserBackButton()
    : juce::Button("Back")
    , mImage(BrevantResourceLoader::getInstance().getImage("MV_Browser_Back_Icon.png"))
{
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff1a1a1a));
}

void DiscoverBrowserBackButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto colour = findColour(juce::TextButton::buttonColourId);
    // Both changes apply when the button is pressed under the mouse: darker first, then brighter.
    if (down)
        colour = colour.darker(0.02f);
    if (highlighted)
        colour = colour.brighter(0.02f);
    g.setColour(colour);
    g.fillRect(getLocalBounds());
    // Without a valid image the button is just the filled rectangle.
    if (mImage.isValid())
        g.drawImage(mImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
PelivoSortLookAndFeel::PelivoSortLookAndFeel()
{
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0x00000000));
    setColour(juce::ComboBox::textColourId, juce::Colour(0xffffffff));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff4c4c4c));
    setColour(juce::ComboBox::buttonColourId, juce::Colour(0x00000000));
    setColour(juce::ComboBox::focusedOutlineColourId, juce::Colour(0xff4c4c4c));
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff1a1a1a));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff373737));
}

std::shared_ptr<PelivoSortLookAndFeel> PelivoSortLookAndFeel::getInstance()
{
    return sharedInstance<PelivoSortLookAndFeel>();
}

void PelivoSortLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    const float w = (float)width;
    const float h = (float)height;
    const float corner = h * 0.45f;
    // The constructor makes this colour transparent, so the fill shows only where a box sets its
    // own background.
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, corner);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // The half-pixel inset keeps the 1-pixel line inside the box; jmax avoids a negative size for
    // a box under one pixel.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), corner, 1.0f);

    // The constructor does not set the arrow colour, so it comes from the box or the base class.
    // Its alpha is replaced: full when enabled, half when disabled.
    const auto arrowColour = box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 1.0f : 0.5f);
    // Arrow sizes are in 65ths of the height. At height 65 u is 1 and the stroke 2 pixels wide; at
    // height 130 both double.
    const float u = h / 65.0f;
    const float m = h / 2.0f;
    const juce::PathStrokeType stroke(2.0f * u);
    juce::Path path;
    // Choice arrows win if both properties are set; with neither, the path stays empty and no
    // arrow is drawn.
    if (hasTrueProperty(box, "DrawChoiceArrows"))
    {
        // Two chevrons, one pointing up and one down. In a 200 by 65 box they span x 167 to 179,
        // with tips at y 23 and 42. The clamp keeps them from starting left of a narrow box.
        const float x = juce::jmax(w - 33.0f * u, 0.0f);
        path.startNewSubPath(x, m - 3.5f * u);
        path.lineTo(x + 6.0f * u, m - 9.5f * u);
        path.lineTo(x + 12.0f * u, m - 3.5f * u);
        path.startNewSubPath(x, m + 3.5f * u);
        path.lineTo(x + 6.0f * u, m + 9.5f * u);
        path.lineTo(x + 12.0f * u, m + 3.5f * u);
    }
    else if (hasTrueProperty(box, "DrawSortArrows"))
    {
        // An up arrow and, 12 units to its right, a down arrow; x is the shaft of the first. In a
        // 200 by 65 box the shafts stand at 165.5 and 177.5, and each head reaches 5.5 to either
        // side.
        const float x = juce::jmax(w - 40.0f * u, 0.0f) + 5.5f * u;
        path.startNewSubPath(x, m + 6.5f * u);
        path.lineTo(x, m - 9.5f * u);
        path.startNewSubPath(x - 5.5f * u, m - 3.5f * u);
        path.lineTo(x, m - 9.5f * u);
        path.lineTo(x + 5.5f * u, m - 3.5f * u);
        const float x2 = x + 12.0f * u;
        path.startNewSubPath(x2, m - 6.5f * u);
        path.lineTo(x2, m + 9.5f * u);
        path.startNewSubPath(x2 - 5.5f * u, m + 3.5f * u);
        path.lineTo(x2, m + 9.5f * u);
        path.lineTo(x2 + 5.5f * u, m + 3.5f * u);
    }
    if (!path.isEmpty())
    {
        g.setColour(arrowColour);
        g.strokePath(path, stroke);
    }
}

juce::Font PelivoSortLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // A box 36 pixels high gets exactly the menu's 13.504 font; one of 72 gets 27.008.
    return interRegular((float)box.getHeight() * 13.504f / 36.0f);
}

void PelivoSortLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label also covers the arrows, so the text is centred on the whole box and not on the
    // space beside them.
    label.setBounds(1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
    label.setJustificationType(juce::Justification::centred);
}

juce::Font PelivoSortLookAndFeel::getPopupMenuFont()
{
    // Fixed, so menu text does not grow with the box that opens it.
    return interRegular(13.504f);
}

void PelivoSortLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Passes false for the ticked state, so the current choice gets no tick mark in the menu.
    juce::LookAndFeel_V4::drawPopupMenuItem(g, area, isSeparator, isActive, isHighlighted, false, hasSubMenu, text,
                                            shortcutKeyText, icon, textColour);
}

//==============================================================================
PelivoTextEditorLookAndFeel::PelivoTextEditorLookAndFeel()
{
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff202020));
    for (const int id : { juce::TextEditor::textColourId, juce::TextEditor::highlightColourId,
                          juce::TextEditor::highlightedTextColourId })
        setColour(id, juce::Colour(0xbfffffff));
    // Transparent, in line with the empty drawTextEditorOutline: focus adds no ring around the
    // box.
    for (const int id : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
                          juce::TextEditor::shadowColourId })
        setColour(id, juce::Colour(0x00000000));
}

std::shared_ptr<PelivoTextEditorLookAndFeel> PelivoTextEditorLookAndFeel::getInstance()
{
    return sharedInstance<PelivoTextEditorLookAndFeel>();
}

void PelivoTextEditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                           juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    // The radius depends on the height alone, with the same 0.45 factor as the choice boxes: 18
    // pixels at height 40.
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, (float)height * 0.45f);
}

} // namespace Ferrox
