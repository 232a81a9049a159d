#pragma once

#include "editor/AutoResizableLabel.h"
#include "framework/AudioApplicationEditor.h"
#include "neural_tracer/view/NeuralTracerHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>

/** The dark colours every tracer page and the tracer view draw with, whatever the editor's theme. */
namespace NeuralTracerColours
{
[[nodiscard]] juce::Colour text();
[[nodiscard]] juce::Colour accent();
[[nodiscard]] juce::Colour panel();
[[nodiscard]] juce::Colour secondary();
[[nodiscard]] juce::Colour transparent();
[[nodiscard]] juce::Colour black();
} // namespace NeuralTracerColours

/** Questions and messages of the tracer: asynchronous alert windows without icons and with the default button
    texts, positioned over the main editor (the outermost framework editor above `origin`; none when `origin`
    has no such parent). Every text passes through juce::translate. @messageThread */
namespace NeuralTracerAlerts
{
/** The component alerts of `origin` are associated with, or null. */
[[nodiscard]] juce::Component* findAnchor(juce::Component& origin);
/** A message box titled "Error". */
void showError(juce::Component& origin, const juce::String& message);
/** A message box titled "Warning" with OK only (a notice: nothing waits for it). */
void showWarning(juce::Component& origin, const juce::String& message);
/** An OK/Cancel box titled "Warning"; onOk runs on OK only (and not once `origin` is gone); onClosed, when given,
    runs after either answer. */
void askWarning(juce::Component& origin, const juce::String& question, std::function<void()> onOk,
                std::function<void()> onClosed = {});
} // namespace NeuralTracerAlerts

/**
    The base of every tracer wizard page: a framework editor laid out in a base space of 1089 x 517 whose children
    are placed by their centres and scaled by the page width / 1089, with an action broadcaster through which it
    tells the tracer view of changes.

    The view asks canProceed() whether its Proceed button may be enabled and calls resetPage() on every page when
    the wizard starts again. Pages hold no tracing state: they read it from the host whenever they are shown.
    @messageThread
*/
class NeuralTracerPageBase : public Ferrox::juce_ext::AudioApplicationEditor, public juce::ActionBroadcaster
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 517;
    /** The horizontal centre of the base space, int(1089 * 0.5). */
    static constexpr int centreX = 544;

    NeuralTracerPageBase(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                         NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageBase() override;

    /** True when the wizard may leave this page. */
    [[nodiscard]] virtual bool canProceed() = 0;
    /** Forgets what the user entered on this page (the wizard starts again). */
    virtual void resetPage() = 0;

    /** True while the page shows its own question (the tracing pages ask before cancelling); the view then
        leaves its modal state alone. */
    [[nodiscard]] virtual bool isShowingConfirmation() const { return false; }

    /** Set by the view on the pages that start a match (trace type, settings): runs the match job with the given
        progress-window title. Empty by default. */
    std::function<void(const juce::String&)> requestMatch;

    [[nodiscard]] NeuralTracerComponentCommons::DisplayMode::Value getDisplayMode() const noexcept
    {
        return displayMode;
    }

    /** Size recorded base size x s, centre (x s, y s), values rounded; s = width / 1089. */
    void placeCentred(juce::Component& child, int x, int y);

    /** Sets a label up: base size, typeface at fontHeight / base height, justification, never squeezed, visible. */
    void setUpLabel(AutoResizableLabel& label, const juce::String& text, const juce::Typeface::Ptr& typeface,
                    float fontHeight, int width, int height, juce::Justification justification);

    /** The selectable icon button convention: icon recoloured white, accent when on; toggles on click, radio
        group 2, listened to. A missing icon leaves the button without images. */
    void setUpIconButton(juce::DrawableButton& button, const juce::String& iconName, int width, int height);

    /** The error shown when the tracer tone is missing. */
    static constexpr const char* missingTracerToneMessage = "TracerTone.wav does not exist. Please reinstall Brevant.";

    /** The tracer tone exists as a file; otherwise the "does not exist" error is shown. */
    [[nodiscard]] bool checkTracerToneExists();

    /** An archive drawable with black replaced by a colour; null when absent. */
    [[nodiscard]] std::unique_ptr<juce::Drawable> makeIcon(const juce::String& iconName, juce::Colour colour);

    static void paintPanels(juce::Graphics& g, juce::Rectangle<int> area,
                            std::initializer_list<std::pair<float, float>> topsAndHeights);

protected:
    NeuralTracerHost& host;

private:
    NeuralTracerComponentCommons::DisplayMode::Value displayMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NeuralTracerPageBase)
};
