#pragma once

#include "views/devices/DeviceView.h"

/** A tracer stomp: plays the trace loaded in one of the processor's three stomp slots (0..2), with status, gain,
    volume and three tone knobs (host indices 162 + 6 x slot onwards), and a button showing the trace's name.
    A left click on the button asks the editor to open the trace browser for the slot (1..3) with the trace
    selected; a right click offers "Remove Trace", which after the "Warning" confirmation empties the slot's
    metadata key as one undoable step. Sized by "PedalTracer3Knobs.png", drawn from "PedalTracer5Knobs.png".
    @messageThread */
class PedalNeuralTracerComponent : public DeviceView
{
public:
    enum Row
    {
        footswitch,
        led,
        gain,
        volume,
        bass,
        middle,
        treble
    };

    PedalNeuralTracerComponent(BrevantProcessorInterface& processor, int slot, const juce::String& componentName);
    ~PedalNeuralTracerComponent() override;

    void paint(juce::Graphics&) override;
    void refreshAll() override;
    void onResized() override;
    void mouseUp(const juce::MouseEvent&) override;

    /** The button click: right button the removal menu, otherwise the trace browser. */
    void onButtonTraceModelClick(const juce::MouseEvent&);

    /** The one-item removal menu ("Remove Trace", id 1, enabled while the slot holds a trace). */
    [[nodiscard]] juce::PopupMenu makeTraceMenu();
    /** The menu's item height: integer part of the scale factor x 22. */
    [[nodiscard]] int menuItemHeight() const;
    /** The menu's answer: 1 asks for the confirmation, anything else does nothing. */
    void traceMenuChosen(int result);

    [[nodiscard]] juce::TextButton& getTraceModelButton() noexcept { return traceModelButton; }
    [[nodiscard]] const juce::String& getSlotKey() const noexcept { return slotKey; }
    /** The open removal confirmation, or null. */
    [[nodiscard]] juce::AlertWindow* getRemovalAlert() const { return removalAlert.getComponent(); }

    [[nodiscard]] static DeviceControlTable makeControlTable(int slot);

private:
    const int slot;
    const juce::String slotKey;
    juce::Image background;
    juce::TextButton traceModelButton;
    juce::Component::SafePointer<juce::AlertWindow> removalAlert;
};
