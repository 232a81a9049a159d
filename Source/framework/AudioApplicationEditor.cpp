/*
 * Links the controls of a view to host parameters along two separate paths. User actions go from a
 * control through the handlers installed at binding straight to the parameter, while values come
 * back when the timer or a visibility change runs the view's refresh overrides. A slider's range
 * must be set before it is bound, because its default position is computed then. Handlers hold raw
 * pointers to the control and its parameter, so neither is owned here.
 */
#include "framework/AudioApplicationEditor.h"

#include "framework/AudioApplication.h"

namespace Ferrox::juce_ext
{

AudioApplicationEditor::AudioApplicationEditor(AudioApplication& processor, const juce::String& componentName)
    : juce::AudioProcessorEditor(processor)
    , application(processor)
{
    setName(componentName);
}

AudioApplicationEditor::~AudioApplicationEditor()
{
    // Ticks end before anything is torn down; the helper goes next, while the editor it was built
    // on still exists.
    stopTimer();
    resizeHelper.reset();
}

juce::AudioProcessorParameter* AudioApplicationEditor::findParameter(int index) const
{
    // With 10 parameters, indexes 0 to 9 are found; -1 and 10 give null, which the binding methods
    // take as "leave unbound".
    const auto& parameters = application.getParameters();
    return juce::isPositiveAndBelow(index, parameters.size()) ? parameters[index] : nullptr;
}

//==============================================================================
void AudioApplicationEditor::addMakeVisibleAndListen(juce::ComboBox* child, int zOrder)
{
    // Adding by pointer leaves ownership with the caller, here and in the overloads below.
    addAndMakeVisible(child, zOrder);
    child->addListener(this);
}

void AudioApplicationEditor::addMakeVisibleAndListen(juce::Button* child, int zOrder)
{
    addAndMakeVisible(child, zOrder);
    child->addListener(this);
}

void AudioApplicationEditor::addMakeVisibleAndListen(juce::Slider* child, int zOrder)
{
    addAndMakeVisible(child, zOrder);
    child->addListener(this);
}

void AudioApplicationEditor::addChildAndListen(juce::ComboBox* child, int zOrder)
{
    addChildComponent(child, zOrder);
    child->addListener(this);
}

void AudioApplicationEditor::addChildAndListen(juce::Button* child, int zOrder)
{
    addChildComponent(child, zOrder);
    child->addListener(this);
}

void AudioApplicationEditor::addChildAndListen(juce::Slider* child, int zOrder)
{
    addChildComponent(child, zOrder);
    child->addListener(this);
}

//==============================================================================
void AudioApplicationEditor::addMakeVisibleAndBind(juce::Button* button, int parameterIndex, int zOrder)
{
    // The button is added before the lookup, so it still shows when the index matches no
    // parameter.
    addAndMakeVisible(button, zOrder);
    auto* parameter = findParameter(parameterIndex);
    if (parameter == nullptr)
        return;

    // The processor outlives its editors, and the handler lives in the button: both are alive when it runs.
    button->onClick = [parameter, button]
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(button->getToggleState() ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    };
    button->setTitle(parameter->getName(maximumTitleLength));
}

void AudioApplicationEditor::addMakeVisibleAndBind(juce::Slider* slider, int parameterIndex, int zOrder)
{
    auto* parameter = findParameter(parameterIndex);
    if (parameter != nullptr)
    {
        // The range is read once, here: for -60 to 12 and a default of 0.5, the return value is
        // -60 + 0.5 * 72 = -24. A later range change does not update it.
        const double minimum = slider->getMinimum();
        const double maximum = slider->getMaximum();
        slider->setDoubleClickReturnValue(true, minimum + parameter->getDefaultValue() * (maximum - minimum),
                                          juce::ModifierKeys::altModifier);
    }
    addAndMakeVisible(slider, zOrder);
    if (parameter == nullptr)
        return;

    slider->onDragStart = [parameter] { parameter->beginChangeGesture(); };
    slider->onDragEnd = [parameter] { parameter->endChangeGesture(); };
    // A refresh that calls setValue must suppress notification, or this handler would send the
    // displayed value back to the host.
    slider->onValueChange = [parameter, slider]
    {
        // The range is read at each change: -24 in -60 to 12 gives 36 / 72 = 0.5. An empty range
        // gives 0 instead of dividing by zero.
        const double range = slider->getMaximum() - slider->getMinimum();
        const double proportion = range > 0.0 ? (slider->getValue() - slider->getMinimum()) / range : 0.0;
        parameter->setValueNotifyingHost(static_cast<float>(juce::jlimit(0.0, 1.0, proportion)));
    };
    slider->setTitle(parameter->getName(maximumTitleLength));
}

void AudioApplicationEditor::addAndBind(juce::Button* button, int parameterIndex, int zOrder)
{
    addMakeVisibleAndBind(button, parameterIndex, zOrder);
}

void AudioApplicationEditor::addAndBind(juce::Slider* slider, int parameterIndex, int zOrder)
{
    addMakeVisibleAndBind(slider, parameterIndex, zOrder);
}

//==============================================================================
void AudioApplicationEditor::enableResizeHelper(int baseWidth, int baseHeight)
{
    if (resizeHelper != nullptr)
        return;
    resizeHelper = std::make_unique<ComponentResizeHelper>(*this, baseWidth, baseHeight);
    // A change of size calls resized() and so onResized() before this returns; whatever that
    // override lays out must already exist.
    setSize(baseWidth, baseHeight);
}

void AudioApplicationEditor::visibilityChanged()
{
    if (isVisible())
        refreshAll();
    onVisibilityChanged();
}

void AudioApplicationEditor::resized()
{
    onResized();
}

void AudioApplicationEditor::timerCallback()
{
    refreshControls(false);
}

void AudioApplicationEditor::refreshControls(bool force)
{
    // Returning before the increment means ticks spent off screen do not count towards the next
    // full refresh.
    if (!force && !isOnScreen())
        return;
    refreshFast();
    ++refreshCounter;
    // With a divider of 10, calls 1 to 9 are light and the 10th is also full. Forcing skips the
    // screen check, not this one.
    if (refreshCounter % static_cast<std::uint64_t>(fullRefreshDivider) == 0)
        refreshAll();
}

void AudioApplicationEditor::setFullRefreshDivider(int n)
{
    jassert(n >= 1);
    // The assertion acts in debug builds alone; the clamp holds in all builds and keeps the modulo
    // in refreshControls() from dividing by zero.
    fullRefreshDivider = std::max(1, n);
}

} // namespace Ferrox::juce_ext
