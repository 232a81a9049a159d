/*
 * Draws a juce::Slider as one scaled thumb image and routes mouse input between value changes, the
 * configuration menu and the attached value label. getThumbBounds() converts the value to a
 * position and paint() draws there. Each mouse handler first picks out the button combinations
 * that must not reach the base slider. The label is held by a safe pointer and tested before each
 * use here.
 */
#include "editor/ImageSlider.h"

ImageSlider::ImageSlider(const juce::Image& thumbImage, int track, juce::Slider::SliderStyle style,
                         const juce::String& componentName)
    : juce::Slider(componentName)
    , trackLength(track)
    , thumb(thumbImage)
{
    setSliderStyle(style);
    // A press leaves the value where it is; dragging then moves it relative to the press.
    setSliderSnapsToMousePosition(false);
    // isHorizontal() reads the slider style, so the style has to be set before this.
    if (isHorizontal())
        setSize(trackLength, thumb.getHeight());
    else
        setSize(thumb.getWidth(), trackLength);
    setRange(0.0, 1.0, 0.0);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setDoubleClickReturnValue(true, 0.5, juce::ModifierKeys::altModifier);
    // Keeps JUCE's own slider menu from opening on a right click.
    setPopupMenuEnabled(false);
}

void ImageSlider::setValueLabel(KnobListeningValueLabel* label)
{
    attachValueLabel(*this, valueLabel, label, nullptr, false);
}

void ImageSlider::setValueLabelAndMapper(KnobListeningValueLabel* label,
                                         std::unique_ptr<Ferrox::ParameterTextToValueMapper> mapper)
{
    attachValueLabel(*this, valueLabel, label, std::move(mapper), true);
}

juce::Rectangle<int> ImageSlider::getThumbBounds() const
{
    if (!thumb.isValid())
        return {};
    // valueToProportionOfLength() isn't const in JUCE, hence the cast; it also applies any skew of
    // the range.
    const double p = const_cast<ImageSlider*>(this)->valueToProportionOfLength(getValue());
    if (!isHorizontal())
    {
        // The thumb fills the width and keeps its aspect ratio. An 80 × 60 image in a 40 × 200
        // slider becomes 40 × 30, leaving 170 of travel; at proportion 0.75, y is 0.25 × 170 =
        // 42.5, cut to 42. The top is the maximum.
        const int h = (int)((double)getWidth() / thumb.getWidth() * thumb.getHeight());
        const int y = juce::jlimit(0, juce::jmax(0, getHeight() - h), (int)((1.0 - p) * (getHeight() - h)));
        return { 0, y, getWidth(), h };
    }
    const int w = (int)((double)getHeight() / thumb.getHeight() * thumb.getWidth());
    // The inner jmax keeps the limits in order when the scaled thumb is longer than the track; it
    // then stays at 0.
    const int x = juce::jlimit(0, juce::jmax(0, getWidth() - w), (int)(p * (getWidth() - w)));
    return { x, 0, w, getHeight() };
}

void ImageSlider::paint(juce::Graphics& g)
{
    const auto area = getThumbBounds();
    if (area.isEmpty())
        return;
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.drawImage(thumb, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, thumb.getWidth(),
                thumb.getHeight());
}

void ImageSlider::mouseDown(const juce::MouseEvent& e)
{
    // The press is swallowed so that no drag begins; mouseUp() opens the menu.
    if (isMenuTrigger(e.mods))
        return;
    if (e.mods.isRightButtonDown() && e.mods.isCtrlDown())
    {
        if (valueLabel != nullptr)
        {
            valueLabel->setVisible(true);
            valueLabel->showEditor();
        }
        // Returns even without a label, so this combination doesn't start a drag.
        return;
    }
    juce::Slider::mouseDown(e);
}

void ImageSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!isMenuTrigger(e.mods))
        juce::Slider::mouseDrag(e);
}

void ImageSlider::mouseUp(const juce::MouseEvent& e)
{
    if (isMenuTrigger(e.mods))
        showMenu();
    else
        juce::Slider::mouseUp(e);
}

void ImageSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        juce::Slider::mouseDoubleClick(e);
}

void ImageSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove(e, wheel);
    // A wheel turn has no drag to show the label, so it is shown here and hidden again by
    // mouseExit().
    if (isEnabled() && valueLabel != nullptr && !valueLabel->isVisible() && getLocalBounds().contains(e.getPosition()))
        valueLabel->setVisible(true);
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    juce::Slider::mouseExit(e);
    // A label being typed into stays open when the mouse leaves.
    if (valueLabel != nullptr && valueLabel->isVisible() && !valueLabel->isBeingEdited())
        valueLabel->setVisible(false);
}
