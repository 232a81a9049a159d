#pragma once

#include "editor/FilmStripButtons.h"
#include "views/devices/CabinetViewFactory.h"
#include "views/devices/DeviceView.h"

#include <functional>

namespace Ferrox
{
class Program;
}

/** The "AMP & CAB" device view: the amplifier's ten knobs and, for a traced amp, its status switch and the
    trace-name button over a theme background, with the two cabinet views behind them.

    With the tracer amp selected, bias and sag disappear, bass and middle follow the trace's tone stack and the
    status switch and trace button show (not for amp mode 1). The trace button opens the trace browser for the
    amp slot through the editor's navigation. Base size 1089 x 637. Message thread only.
*/
class AmplifierComponent : public DeviceView
{
public:
    /** The seams to what lives outside this library. */
    struct Services
    {
        /** The cabinet views; the single-cabinet and two-slot views (no internal cabinets listed) when empty. */
        CabinetViewFactory cabinetViews;
        /** Tone controls (0, 1 or 2) of a trace's tone stack; 2 when empty. */
        std::function<int(const Ferrox::Program* trace)> toneControlCount;
    };

    /** Rows of the control table, in binding order. */
    enum Row
    {
        gain,
        bass,
        middle,
        treble,
        master,
        resonance,
        presence,
        level,
        bias,
        sag,
        numKnobs
    };

    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;
    static constexpr int statusParameter = 40;

    explicit AmplifierComponent(BrevantProcessorInterface& processor, Services services = {});
    ~AmplifierComponent() override;

    /** Rebuilds the status switch's images and colours and the trace button's colours for the current theme,
        and updates the two-slot cabinet view's theme. */
    void updateTheme();

    void paint(juce::Graphics&) override;
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;
    void buttonClicked(juce::Button*) override;

    [[nodiscard]] DrawableButtonMidiAware& getStatusSwitch() noexcept { return statusSwitch; }
    [[nodiscard]] juce::TextButton& getTraceButton() noexcept { return traceButton; }
    [[nodiscard]] Ferrox::juce_ext::AudioApplicationEditor& getSingleCabinetView() const { return *cabinets.single; }
    [[nodiscard]] Ferrox::juce_ext::AudioApplicationEditor& getDualCabinetView() const { return *cabinets.dual; }

    /** The background image for the processor's current amp state. */
    [[nodiscard]] juce::Image currentBackground() const;

    /** The control table of the ten knobs. */
    [[nodiscard]] static DeviceControlTable makeControlTable();

private:
    DrawableButtonMidiAware statusSwitch { "buttonNeuralTracerAmpStatus",
                                           juce::DrawableButton::ImageOnButtonBackground };
    juce::TextButton traceButton;
    CabinetViews cabinets;
    std::function<int(const Ferrox::Program*)> toneControlCount;
};
