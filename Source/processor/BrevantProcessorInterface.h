#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox
{
class GuitarTuner;
class MidiLearnHandler;
class MidiLearnListener;
class Program;
class ProgrammableComponent;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Ferrox

class BrevantProfilesManager;
struct BrowserSettingsState;
class NeuralTraceCabinetManager;
class NeuralTraceManager;

/** What the editor and the device views use of the audio processor, beyond the framework application.

    The processor implements it; views take it at construction and never see the processing chain. Host
    parameters, session and program metadata, undo and the MIDI-learn listener are reached through the
    framework application (getAudioApplication()). Unless said otherwise every call runs on the message thread.
*/
class BrevantProcessorInterface
{
public:
    /** The four metered signal levels. */
    enum class SignalLevel
    {
        inputLeft,  ///< after the input gain
        inputRight, ///< after the input gain
        outputLeft, ///< after the output gain
        outputRight ///< after the output gain; the left value with a mono output
    };

    virtual ~BrevantProcessorInterface() = default;

    /** The processor as the framework application: its 201 host parameters (normalised values, defaults,
        names, gestures), session and program metadata, undo history and MIDI-learn listener. */
    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;

    /** The listener handed to every MIDI-learnable control (the application's own listener side). */
    [[nodiscard]] virtual Ferrox::MidiLearnListener& getMidiLearnListener() = 0;

    /** The MIDI-learn handler; may be null. */
    [[nodiscard]] virtual Ferrox::MidiLearnHandler* getMidiLearnHandler() = 0;

    /** The tuner element of the chain (its "Status" and "Mute" parameters, readings and needle). */
    [[nodiscard]] virtual Ferrox::GuitarTuner& getGuitarTuner() = 0;

    [[nodiscard]] virtual BrevantProfilesManager& getProfilesManager() = 0;
    [[nodiscard]] virtual NeuralTraceManager& getTraceManager() = 0;

    /** The cabinet manager whose cabinet names the cabinet views list; none unless the processor has one. */
    [[nodiscard]] virtual const NeuralTraceCabinetManager* getCabinetManager() const { return nullptr; }

    /** The amp mode: 0 a pack preset with the product's amp, 1 a pack preset with a traced amp, 3 a trace without
        a pack preset (0 at construction). */
    [[nodiscard]] virtual int getAmpMode() const = 0;

    /** The current program's "AmpType" is "TracerAmp". */
    [[nodiscard]] virtual bool isTracerAmpSelected() const = 0;

    /** isTracerAmpSelected() and the amp slot's trace has "TraceType" "Amp" or "Stomp + Amp". */
    [[nodiscard]] virtual bool ampTraceIncludesAmp() const = 0;

    /** The trace program in a slot: "TracerAmpTrace" the amp slot, "TracerStomp1Trace" and "TracerStomp2Trace"
        stomp slots 1 and 2, any other key stomp slot 3. Null while nothing is loaded there. */
    [[nodiscard]] virtual const Ferrox::Program* getTraceSlotProgram(const juce::String& slotKey) const = 0;

    /** Loads a program of the trace banks into slot 1..3 (the tracer stomps) or 4 (the amp). */
    virtual void loadTraceIntoSlot(const juce::String& bankName, const juce::String& programName, int slot) = 0;

    /** true stops a playing tracer preview; false lets the preview follow whether a preview trace is loaded. */
    virtual void setTracerPreviewSuspended(bool suspended) = 0;
    [[nodiscard]] virtual bool isTracerPreviewPlaying() const = 0;

    /** Stores the current device view unless it is the tuner view (5); answers the stored view. */
    virtual int rememberViewBeforeTuner(int currentDeviceView) = 0;

    /** The processor's total number of input channels. */
    [[nodiscard]] virtual int getInputChannelCount() const = 0;

    /** A metered level (0 for silence), written whole by the audio thread. @anyThread */
    [[nodiscard]] virtual float getSignalLevel(SignalLevel which) const = 0;

    /** The largest absolute left input sample before the input gain since the last reset. @anyThread */
    [[nodiscard]] virtual float getRawInputPeak() const = 0;
    virtual void resetRawInputPeak() = 0;

    /** The editor's and browsers' layout, kept by the processor between editor openings. */
    [[nodiscard]] virtual BrowserSettingsState& getBrowserSettings() = 0;

    /** The two classic tremolo engines (index 0 and 1) and the multimode one (index 2); null for another index.
        Their parameter stores belong to the audio thread: views read ranges and names, never write values. */
    [[nodiscard]] virtual Ferrox::ProgrammableComponent* getTremoloEngine(int index) = 0;

    /** The "Rate" parameter (Hz) of the classic tremolo engines and of the multimode one. */
    static constexpr int classicTremoloRateIndex = 3;
    static constexpr int multimodeTremoloRateIndex = 2;

    /** Hands a tapped rate in Hz to the three tremolo engines, which take it at the start of the next block
        (a newer tap before that block replaces it). Returns the normalised "Rate" of the engine that plays (the
        classic pair for the digital model, else the multimode engine), from that engine's own range; negative
        when there is no such engine or the rate is not a positive number. */
    virtual float tapTremoloRate(float rateHz, bool digitalModel) = 0;
};
