#pragma once

#include "editor/FilmStripButtons.h"
#include "editor/FilmStripKnob.h"
#include "editor/KnobListeningValueLabel.h"
#include "framework/AudioApplicationEditor.h"
#include "views/devices/DeviceControlTable.h"

#include <memory>
#include <vector>

class BrevantProcessorInterface;

/** The shared body of the device views (footer, amp, post-EQ, pedals): artwork with knobs, switches and LEDs
    bound to host parameters by index, built from the view's control table.

    Construction follows one order: the background, the toggles and LEDs, the knobs and their value labels; LEDs
    are added disabled; toggles then knobs are bound (one change gesture per click or drag); labels get their
    mappers and are added hidden; every bound control gets its parameter as MIDI-learn target with the
    processor's listener; last the base size is set. A pedal's base size is its artwork x base scale (0.35),
    in single precision, truncated; a missing image gives a 0 x 0 view.

    Layout places every control by its centre at its table position x f (f = width / base width), labels keep
    their size. refreshAll() copies the parameters into the controls without notification. Message thread only.
*/
class DeviceView : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    /** Where the base size comes from: the background image x baseScale, or a fixed size. */
    struct BaseSize
    {
        float baseScale = 0.35f;
        int fixedWidth = 0;
        int fixedHeight = 0;
    };

    /** backgroundImage may be empty (a view that paints itself); every control gets an empty name. */
    DeviceView(BrevantProcessorInterface& processor, const juce::String& componentName, DeviceControlTable table,
               const juce::String& backgroundImage, BaseSize baseSize);
    ~DeviceView() override;

    void paint(juce::Graphics&) override;
    void refreshAll() override;
    void onResized() override;

    [[nodiscard]] const DeviceControlTable& getControlTable() const noexcept { return table; }
    [[nodiscard]] int getNumControls() const noexcept { return (int)table.size(); }
    [[nodiscard]] juce::Component* getControl(int row) const;
    [[nodiscard]] FilmStripKnob* getKnob(int row) const;
    [[nodiscard]] FilmStripToggleButton* getToggle(int row) const;
    [[nodiscard]] KnobListeningValueLabel* getValueLabel(int row) const;
    [[nodiscard]] const juce::Image& getBackground() const noexcept { return background; }
    [[nodiscard]] BrevantProcessorInterface& getProcessor() const noexcept { return processor; }

    /** The view's base width and height (W0, H0). */
    [[nodiscard]] int getBaseWidth() const noexcept { return baseWidth; }
    [[nodiscard]] int getBaseHeight() const noexcept { return baseHeight; }

    /** cx: the base width x 0.5, as a float. */
    [[nodiscard]] float getCentreX() const noexcept { return (float)baseWidth * 0.5f; }

protected:
    /** Moves a row (views with more than one layout); takes effect at the next layout. */
    void setRowCentres(int row, DeviceTablePoint centre, DeviceTablePoint labelCentre);

    /** The normalised value of a host parameter (0 for an index that is not one). */
    [[nodiscard]] float parameterValue(int index) const;

    BrevantProcessorInterface& processor;

private:
    struct Control
    {
        std::unique_ptr<FilmStripKnob> knob;
        std::unique_ptr<FilmStripToggleButton> toggle;
        std::unique_ptr<KnobListeningValueLabel> label;
    };

    DeviceControlTable table;
    juce::Image background;
    std::vector<Control> controls;
    int baseWidth = 0;
    int baseHeight = 0;
};
