#pragma once

#include "editor/ConfigurableControl.h"
#include "framework/MidiBinding.h"

#include <functional>

/** What a learn from a control binds: a host parameter index or a special action identifier (-1: none), the
    normalised range, a free data value and the tap flag. */
struct MidiLearnTarget
{
    int parameterIndex = -1;
    float minimum = 0.0f;
    float maximum = 1.0f;
    Ferrox::Variant data;
    bool tap = false;
};

/** Called with the request before the listener. */
using MidiLearnHook = std::function<void(Ferrox::MidiLearnRequest&)>;

/** A ConfigurableControl whose menu offers "MIDI Learn - Preset" (scope 0) and "MIDI Learn - Global" (scope 1):
    choosing one sends a request with a copy of the control's learn target to the MIDI-learn listener.
    @code
    knob.bindMidiLearn (&processor.getMidiLearnListener(), { 30 }, nullptr);
    @endcode
    @messageThread */
class MidiConfigurableControl : public ConfigurableControl
{
public:
    static constexpr const char* presetItemText = "MIDI Learn - Preset";
    static constexpr const char* globalItemText = "MIDI Learn - Global";

    /** The first call adds the two entries framed by separators; later calls only replace the listener (null
        makes the entries do nothing). */
    void setMidiLearnListener(Ferrox::MidiLearnListener* listener);

    /** setMidiLearnListener(), then stores a copy of the target and the hook (neither owned: the hook may be null). */
    void bindMidiLearn(Ferrox::MidiLearnListener* listener, const MidiLearnTarget& target, const MidiLearnHook* hook);

    /** Sends the request of scope 0 (preset) or 1 (global); nothing without a listener. */
    void requestMidiLearn(int scope);

    [[nodiscard]] const MidiLearnTarget& getMidiLearnTarget() const noexcept { return learnTarget; }

    /** A process-wide checker that disables "MIDI Learn - Preset" and leaves every other item enabled. */
    [[nodiscard]] static const ConfigurationMenuItemStatusChecker& getGlobalOnlyMenuItemStatusChecker();

private:
    MidiLearnTarget learnTarget;
    Ferrox::MidiLearnListener* learnListener = nullptr;
    const MidiLearnHook* learnHook = nullptr;
};
