#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/CabinetWidgets.h"
#include "editor/FilmStripButtons.h"
#include "editor/FilmStripKnob.h"
#include "editor/KnobListeningValueLabel.h"
#include "framework/AudioApplicationEditor.h"
#include "views/devices/FileDialogs.h"

#include <array>
#include <memory>
#include <vector>

class BrevantProcessorInterface;

/** The two-slot cabinet view shown while the tracer amp plays a trace that includes an amp. Each slot is off,
    an internal cabinet (with a movable microphone) or an external impulse response (a WAV file); per slot it edits
    host parameters 41 to 50 (slot 2: 51 to 60) and three metadata keys, and one slider (61) balances the slots.

    A slot's two status toggles choose internal or external; clicking the lit one switches the slot off. The
    external menu lists the WAV files beside the stored file, or reports a stored path that is not an existing
    ".wav" file and then offers only "Load...". A file that cannot play is never written: the slot keeps what it
    played, and the reason shows under the box. Base size 1089 x 637, not opaque. Message thread only. */
class CabinetV2View : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;
    static constexpr int balanceParameter = 61;

    enum Knob
    {
        distance,
        angle,
        resonance,
        hipass,
        lopass,
        numKnobs
    };

    /** One cabinet slot's controls and gesture state. */
    struct Slot
    {
        Slot(BrevantProcessorInterface& processor, InternalCabIRComboBox::CabinetNames names, int index);

        int index;          ///< 0 or 1
        int firstParameter; ///< 41 or 51: X; then Y, distance, angle, resonance, hipass, lopass, level, phase, status
        int padLeft;        ///< the pad's left edge in base pixels
        std::array<std::unique_ptr<FilmStripKnob>, numKnobs> knobs;
        std::array<std::unique_ptr<KnobListeningValueLabel>, numKnobs> labels;
        SliderMidiAware level;
        AutoResizableLabel levelText;
        DrawableButtonMidiAware phase, internalStatus, externalStatus;
        InternalCabIRComboBox internalBox;
        juce::ComboBox externalBox;
        ComboBoxCycleButtons internalCycle, externalCycle;
        juce::ImageComponent speaker;
        FilmStripKnob pointer;

        bool padDrag = false, angleDrag = false, angleDragged = false;
        double startAngle = 0.0;
        double lastX = -1.0, lastY = -1.0, lastDistance = -1.0;
        juce::String lastExternalPath;
        /** The files the external menu lists, in its order: item id 4 + i is files[i]. */
        std::vector<juce::File> externalFiles;
        /** Why the stored or the last chosen impulse response cannot play, under the external box; empty when it
            plays. */
        AutoResizableLabel externalError;

        [[nodiscard]] int parameter(int offset) const noexcept { return firstParameter + offset; }
        [[nodiscard]] int statusParameter() const noexcept { return firstParameter + 9; }
    };

    CabinetV2View(BrevantProcessorInterface& processor, InternalCabIRComboBox::CabinetNames names = {},
                  FileDialogs dialogs = FileDialogs::native());
    ~CabinetV2View() override;

    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void buttonClicked(juce::Button*) override;

    /** Colours, knob strips and icons of the current theme. */
    void updateTheme();

    /** Picks the slot's pointer strip from its stored internal cabinet's name. */
    void updateMicPointerImage(int slot);
    /** The pointer strip a cabinet name picks (by the first microphone number it contains). */
    [[nodiscard]] static juce::String pointerImageFor(const juce::String& cabinetName);

    void rebuildExternalIRMenu(int slot);
    void handleExternalIRChoice(int slot);

    [[nodiscard]] Slot& getSlot(int slot) noexcept { return *slots[(size_t)slot]; }
    [[nodiscard]] SliderMidiAware& getBalance() noexcept { return balance; }
    [[nodiscard]] AutoResizableLabel& getBalanceLabel(int side) noexcept { return balanceLabels[(size_t)side]; }
    [[nodiscard]] AutoResizableLabel& getCaption(int i) noexcept { return *captions[(size_t)i]; }
    /** The name of the pointer strip last set on a slot. */
    [[nodiscard]] const juce::String& getPointerImageName(int slot) const noexcept
    {
        return pointerImageNames[(size_t)slot];
    }

    /** The pointer's centre in base pixels for a pad position of a slot. */
    [[nodiscard]] static juce::Point<double> pointerCentre(int slot, double x, double y);

protected:
    /** Shows the pad's MIDI-learn menu of a slot asynchronously at the mouse. */
    virtual void showPadMenu(int slot);

private:
    [[nodiscard]] float value(int index) const;
    [[nodiscard]] juce::String metadataText(const Ferrox::String& key) const;
    [[nodiscard]] static const Ferrox::String& modeKey(int slot);
    [[nodiscard]] static const Ferrox::String& internalKey(int slot);
    [[nodiscard]] static const Ferrox::String& externalKey(int slot);
    /** Writes `file` as the slot's impulse response when it can play, else keeps the stored one; shows why not. */
    void chooseExternalIR(int slot, const juce::File& file);
    void placePointer(Slot& slot);
    void statusClicked(Slot& slot, bool internal);
    [[nodiscard]] Slot* slotAt(juce::Point<int> position);

    BrevantProcessorInterface& processor;
    FileDialogs dialogs;
    std::array<std::unique_ptr<Slot>, 2> slots;
    std::array<std::unique_ptr<AutoResizableLabel>, 10> captions;
    SliderMidiAware balance;
    std::array<AutoResizableLabel, 2> balanceLabels;
    std::array<juce::String, 2> pointerImageNames;
};
