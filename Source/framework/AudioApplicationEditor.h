#pragma once

#include "framework/ComponentResizeHelper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace Ferrox::juce_ext
{

class AudioApplication;

/** The base of the product's main editor and of the views inside it.

    It offers three things:
    - helpers that add a child control and either listen to it or bind it to a host parameter by index, so that
      views never touch the processing chain: a bound slider or button moves its parameter through
      setValueNotifyingHost inside a change gesture (one undo step per drag or click);
    - a refresh driven by the timer: refreshFast() at every tick and refreshAll() once in every
      `fullRefreshDivider` ticks, both skipped while the editor is not on screen;
    - an optional ComponentResizeHelper that scales child bounds and fonts with the editor's width.

    The listener callbacks do nothing here; views override the ones they need. The timer is not started: views
    start it with their own period. A binding to an index that is not a host parameter is ignored.
    Message thread only.
    @code
    MyView (AudioApplication& app) : AudioApplicationEditor (app, "My View")
    {
        addAndBind (&gainSlider, gainParameterIndex);
        setFullRefreshDivider (10);
        startTimer (30);
    }
    void refreshFast() override { meter.setLevel (levelFromProcessor()); }
    void refreshAll() override { gainSlider.setValue (valueFromParameter(), juce::dontSendNotification); }
    @endcode
*/
class AudioApplicationEditor : public juce::AudioProcessorEditor,
                               public juce::Slider::Listener,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener,
                               public juce::Timer
{
public:
    /** The length limit of the accessibility title a bound control takes from its parameter's name. */
    static constexpr int maximumTitleLength = 72;

    AudioApplicationEditor(AudioApplication& processor, const juce::String& componentName);
    ~AudioApplicationEditor() override;

    //==============================================================================
    /** Adds and shows the control; the editor listens to it. */
    virtual void addMakeVisibleAndListen(juce::ComboBox* child, int zOrder = -1);
    virtual void addMakeVisibleAndListen(juce::Button* child, int zOrder = -1);
    virtual void addMakeVisibleAndListen(juce::Slider* child, int zOrder = -1);

    /** Adds the control invisible; the editor listens to it. */
    virtual void addChildAndListen(juce::ComboBox* child, int zOrder = -1);
    virtual void addChildAndListen(juce::Button* child, int zOrder = -1);
    virtual void addChildAndListen(juce::Slider* child, int zOrder = -1);

    /** Adds and shows the button; a click sets host parameter `parameterIndex` to 1 when the button's toggle state
        is on, else to 0, inside one change gesture. The button's accessibility title becomes the parameter's
        name. The toggle state is not taken from the parameter here (views do it in their refresh). */
    virtual void addMakeVisibleAndBind(juce::Button* button, int parameterIndex, int zOrder = -1);

    /** Adds and shows the slider bound to host parameter `parameterIndex`: a drag is one change gesture; a value
        change sets the parameter to (value - minimum) / (maximum - minimum) of the slider's range, limited to
        0..1 (linear: the slider's skew is not used); a double click or an Alt click returns the slider to the
        parameter's default at the same place in its range. The slider's accessibility title becomes the
        parameter's name. The value is not taken from the parameter here (views do it in their refresh). */
    virtual void addMakeVisibleAndBind(juce::Slider* slider, int parameterIndex, int zOrder = -1);

    /** addMakeVisibleAndBind(). */
    virtual void addAndBind(juce::Button* button, int parameterIndex, int zOrder = -1);
    virtual void addAndBind(juce::Slider* slider, int parameterIndex, int zOrder = -1);

    /** Makes the resize helper on the design size and sets the editor to that size; nothing when a helper exists
        (the first base size stays). */
    virtual void enableResizeHelper(int baseWidth, int baseHeight);

    /** Full refresh of the controls from the processor: once in every `fullRefreshDivider` ticks and whenever the
        editor becomes visible. Empty here. */
    virtual void refreshAll() {}
    /** Light refresh at every tick. Empty here. */
    virtual void refreshFast() {}
    /** Called from resized(). Empty here. */
    virtual void onResized() {}
    /** Called from visibilityChanged(), shown or hidden. Empty here. */
    virtual void onVisibilityChanged() {}

    //==============================================================================
    /** refreshAll() when visible, then onVisibilityChanged(). */
    void visibilityChanged() override;
    void resized() override;
    /** refreshControls(false). */
    void timerCallback() override;

    /** Unless forced, nothing while the editor is not on screen; otherwise refreshFast(), the counter advances and
        refreshAll() follows when the counter is a multiple of the divider. */
    void refreshControls(bool force);

    /** Ticks per full refresh; values below 1 are taken as 1. */
    void setFullRefreshDivider(int n);
    [[nodiscard]] int getFullRefreshDivider() const noexcept { return fullRefreshDivider; }
    [[nodiscard]] std::uint64_t getRefreshCounter() const noexcept { return refreshCounter; }

    [[nodiscard]] ComponentResizeHelper* getResizeHelper() const noexcept { return resizeHelper.get(); }
    [[nodiscard]] AudioApplication& getApplication() const noexcept { return application; }

    //==============================================================================
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragStarted(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override {}
    void buttonClicked(juce::Button*) override {}
    void buttonStateChanged(juce::Button*) override {}
    void comboBoxChanged(juce::ComboBox*) override {}

protected:
    /** Whether the editor is on screen, which unforced refreshes need: isShowing(). */
    [[nodiscard]] virtual bool isOnScreen() const { return isShowing(); }

private:
    [[nodiscard]] juce::AudioProcessorParameter* findParameter(int index) const;

    AudioApplication& application;
    std::unique_ptr<ComponentResizeHelper> resizeHelper;
    int fullRefreshDivider = 1;
    std::uint64_t refreshCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioApplicationEditor)
};

} // namespace Ferrox::juce_ext
