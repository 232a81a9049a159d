/*
 * Supplies what the tracer pages share: theme colours, asynchronous alerts, and helpers that
 * build, scale and paint page content. The set-up helpers record each control's base size in the
 * resize helper, and placeCentred() later multiplies that record by the page's current scale.
 * Icons and the reference tone file come from the host, while colours are read from the
 * look-and-feel at the time of each call. Alerts return at once and deliver their answer through a
 * callback, so code after such a call runs before the user has replied.
 */
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"

#include <cmath>

namespace NeuralTracerColours
{
// A control given one of these colours through setColour() keeps that value; a later theme change
// reaches it only when the colour is set again.
juce::Colour text()
{
    return BrevantLookAndFeel::getInstance().getTextColour(true);
}
juce::Colour accent()
{
    return BrevantLookAndFeel::getInstance().getAccentColour(true);
}
juce::Colour panel()
{
    return BrevantLookAndFeel::getInstance().getPanelColour(true);
}
juce::Colour secondary()
{
    return BrevantLookAndFeel::getInstance().getSecondaryColour(true);
}
juce::Colour transparent()
{
    return BrevantLookAndFeel::getInstance().getTransparentColour(true);
}
juce::Colour black()
{
    return BrevantLookAndFeel::getBlackColour();
}
} // namespace NeuralTracerColours

//==============================================================================
namespace NeuralTracerAlerts
{
// Climbs the whole parent chain instead of stopping at the first match, so an alert raised inside
// nested editors is tied to the outermost one. The origin itself is not considered, and the result
// is null when no ancestor is such an editor.
juce::Component* findAnchor(juce::Component& origin)
{
    juce::Component* outermost = nullptr;
    for (auto* parent = origin.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<Ferrox::juce_ext::AudioApplicationEditor*>(parent) != nullptr)
            outermost = parent;
    return outermost;
}

namespace
{
// Translates title and message here, so callers pass the untranslated text.
void showMessage(juce::Component& origin, const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::NoIcon)
                                     .withTitle(juce::translate(title))
                                     .withMessage(juce::translate(message))
                                     .withButton(juce::translate("OK"))
                                     .withAssociatedComponent(findAnchor(origin)),
                                 // A null callback would make JUCE run the box in a nested modal loop.
                                 [](int) {});
}
} // namespace

void showError(juce::Component& origin, const juce::String& message)
{
    showMessage(origin, "Error", message);
}

void showWarning(juce::Component& origin, const juce::String& message)
{
    showMessage(origin, "Warning", message);
}

// onOk runs only for OK and only while the origin still exists. onClosed runs after any answer,
// even when the origin has been deleted meanwhile, so it must not assume that the origin is alive.
// OK therefore gives onOk then onClosed, and Cancel gives onClosed alone.
void askWarning(juce::Component& origin, const juce::String& question, std::function<void()> onOk,
                std::function<void()> onClosed)
{
    // The box outlives this call, so the callback holds a pointer that turns null if the origin is
    // deleted.
    juce::Component::SafePointer<juce::Component> safe(&origin);
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::NoIcon)
                                     .withTitle(juce::translate("Warning"))
                                     .withMessage(juce::translate(question))
                                     .withButton(juce::translate("OK"))
                                     .withButton(juce::translate("Cancel"))
                                     .withAssociatedComponent(findAnchor(origin)),
                                 [safe, onOk = std::move(onOk), onClosed = std::move(onClosed)](int result)
                                 {
                                     // The first button answers 1, the last (Cancel, Escape) 0.
                                     if (result == 1 && safe != nullptr && onOk)
                                         onOk();
                                     if (onClosed)
                                         onClosed();
                                 });
}
} // namespace NeuralTracerAlerts

//==============================================================================
NeuralTracerPageBase::NeuralTracerPageBase(Ferrox::juce_ext::AudioApplication& application,
                                           NeuralTracerHost& tracerHost,
                                           NeuralTracerComponentCommons::DisplayMode::Value mode)
    : AudioApplicationEditor(application, "NeuralTracerPageBase")
    , host(tracerHost)
    , displayMode(mode)
{
}

NeuralTracerPageBase::~NeuralTracerPageBase() = default;

// Takes the centre in base coordinates and scales by the page's width alone. With a page 2178
// wide, s is 2: a child recorded as 101 x 30 and placed at (100, 50) becomes 202 x 60 around (200,
// 100), giving bounds 99, 70, 202, 60.
void NeuralTracerPageBase::placeCentred(juce::Component& child, int x, int y)
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // The first call for an unrecorded child takes its present size as the base size, so the child
    // must still have its unscaled size then. Later calls start from the record, which keeps
    // scaling from compounding over repeated resizes.
    if (helper->findRecordedSize(child) == nullptr)
        helper->setRecordedSize(child, child.getWidth(), child.getHeight());
    const auto& size = *helper->findRecordedSize(child);
    const double s = (double)getWidth() / (double)baseWidth;
    const int w = (int)std::lround(size.width * s);
    const int h = (int)std::lround(size.height * s);
    const int cx = (int)std::lround(x * s);
    const int cy = (int)std::lround(y * s);
    // Rounding the size and the centre on their own keeps a child's centre where the layout asks for it.
    child.setBounds(cx - w / 2, cy - h / 2, w, h);
}

void NeuralTracerPageBase::setUpLabel(AutoResizableLabel& label, const juce::String& text,
                                      const juce::Typeface::Ptr& typeface, float fontHeight, int width, int height,
                                      juce::Justification justification)
{
    label.setSize(width, height);
    label.setText(juce::translate(text), juce::dontSendNotification);
    // The font is stored as a share of the label's height, for example 24 / 30 = 0.8, so text can
    // follow the label as it scales. The height must not be zero.
    label.setFontAndHeightProportion(makeFont(typeface, fontHeight), fontHeight / (float)height);
    label.setJustificationType(justification);
    label.setMinimumHorizontalScale(1.0f);
    label.setBorderSize({});
    addAndMakeVisible(label);
    // Recording the size explicitly lets placeCentred() work from the design size whatever bounds
    // the label has by then.
    if (auto* helper = getResizeHelper())
        helper->setRecordedSize(label, width, height);
}

// Recolours the drawable in place and touches black parts only; other colours in the artwork stay.
// A missing drawable is passed on as null, which callers have to check.
std::unique_ptr<juce::Drawable> NeuralTracerPageBase::makeIcon(const juce::String& iconName, juce::Colour colour)
{
    auto icon = host.getDrawable(iconName);
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, colour);
    return icon;
}

void NeuralTracerPageBase::setUpIconButton(juce::DrawableButton& button, const juce::String& iconName, int width,
                                           int height)
{
    button.setSize(width, height);
    button.setEdgeIndent(0);
    // Each state needs its own drawable because makeIcon() changes the one it receives.
    auto normal = makeIcon(iconName, NeuralTracerColours::text());
    auto on = makeIcon(iconName, NeuralTracerColours::accent());
    // setImages() copies the drawables, so both locals may be destroyed on return. If either is
    // missing the button keeps no picture but still works as a toggle.
    if (normal != nullptr && on != nullptr)
        button.setImages(normal.get(), nullptr, nullptr, nullptr, on.get());
    button.setClickingTogglesState(true);
    // Buttons sharing this group id under the same parent exclude one another: switching one on
    // switches the others off.
    button.setRadioGroupId(2, juce::dontSendNotification);
    button.setColour(juce::DrawableButton::backgroundOnColourId, NeuralTracerColours::transparent());
    addMakeVisibleAndListen(&button, -1);
    if (auto* helper = getResizeHelper())
        helper->setRecordedSize(button, width, height);
}

// On false the error box has only been launched, not answered, so the caller should simply abandon
// its action.
bool NeuralTracerPageBase::checkTracerToneExists()
{
    if (host.getTracerToneFile().existsAsFile())
        return true;
    NeuralTracerAlerts::showError(*this, missingTracerToneMessage);
    return false;
}

// Tops and heights are fractions of the area's height; panels take the middle 60 % of its width.
// In an area of 1089 x 517 at the origin, the pair {0.1, 0.3} gives a panel at x 217.8, y 51.7,
// sized 653.4 x 155.1.
void NeuralTracerPageBase::paintPanels(juce::Graphics& g, juce::Rectangle<int> area,
                                       std::initializer_list<std::pair<float, float>> topsAndHeights)
{
    g.setColour(NeuralTracerColours::black());
    // The black goes down first so that it shows around the panels' rounded corners.
    g.fillRect(area);
    g.setColour(NeuralTracerColours::panel());
    const auto w = (float)area.getWidth();
    const auto h = (float)area.getHeight();
    const float panelShare = 0.6f;
    for (const auto& [top, height] : topsAndHeights)
        g.fillRoundedRectangle((float)area.getX() + (1.0f - panelShare) * 0.5f * w, (float)area.getY() + top * h,
                               panelShare * w, height * h, 10.0f);
}
