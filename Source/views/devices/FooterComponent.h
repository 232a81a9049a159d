#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/FilmStripButtons.h"
#include "editor/FilmStripKnob.h"
#include "editor/KnobListeningValueLabel.h"
#include "editor/TunerDisplayButton.h"
#include "editor/VectorVerticalMeter.h"
#include "framework/AudioApplicationEditor.h"
#include "views/devices/FooterPopups.h"

#include <array>
#include <memory>

class BrevantProcessorInterface;
class FooterNavigation;

/** The strip along the bottom of the editor: input level, transposer, gate, tuner button, the five device-view
    buttons, routing and output level, with meters at both ends, the two settings popups, the section locks and
    the mini-tuner option. Base size 1093 x 104. It switches the editor's device view, toggles a section when its
    view button is clicked on its own view, and keeps the session settings in step with its controls.
    @messageThread */
class FooterComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1093;
    static constexpr int baseHeight = 104;
    static constexpr int tunerTarget = 0x10003;

    enum ViewButton
    {
        stompsButton,
        ampCabButton,
        eqButton,
        effectsButton,
        midiButton,
        numViewButtons
    };

    /** The five knobs' value read-outs, in the order INPUT, OUTPUT, GATE, transpose shift, transpose semitone. */
    enum ValueLabel
    {
        inputLabel,
        outputLabel,
        gateLabel,
        shiftLabel,
        semitoneLabel,
        numValueLabels
    };

    enum IconButton
    {
        inputLevelPopupButton,
        transposePopupButton,
        miniTunerButton,
        lockStompsButton,
        lockEqButton,
        lockEffectsButton,
        lockRoutingButton,
        numIconButtons
    };

    FooterComponent(BrevantProcessorInterface& processor, const juce::String& componentName);
    ~FooterComponent() override;

    /** Centre of column c: int(91 c + 45 + 45), in single precision. */
    [[nodiscard]] static int columnX(float c) noexcept;
    /** The GATE label's mapper: "OFF" below 1e-9, else -92..0 dB with one decimal over [1e-9, 1]. */
    [[nodiscard]] static std::unique_ptr<Ferrox::ParameterTextToValueMapper> makeGateMapper();
    /** The GATE label: "OFF" below 1e-9, else -92..0 dB with one decimal. */
    [[nodiscard]] static juce::String gateText(float normalised);
    /** The semitone label: int(v x 25) limited to 24, minus 12. */
    [[nodiscard]] static juce::String semitoneText(float normalised);

    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void refreshAll() override;
    void onResized() override;
    void updateTheme();

    void selectViewButton(int view);
    void showView(int view);
    [[nodiscard]] int getCurrentView() const;

    /** True while the tracer or the library tabs cover the device area (set by the editor). */
    void setCovered(bool shouldBeCovered) noexcept { covered = shouldBeCovered; }
    [[nodiscard]] bool isCovered() const noexcept { return covered; }

    [[nodiscard]] FilmStripToggleButton& getViewButton(int i) noexcept { return *viewButtons[(size_t)i]; }
    [[nodiscard]] TunerDisplayButton& getTunerButton() noexcept { return tunerButton; }
    [[nodiscard]] juce::DrawableButton& getIconButton(int i) noexcept { return *iconButtons[(size_t)i]; }
    [[nodiscard]] FilmStripMultiStateButton& getRoutingSelector() noexcept { return routingSelector; }
    [[nodiscard]] FilmStripKnob& getInputKnob() noexcept { return inputKnob; }
    [[nodiscard]] FilmStripKnob& getShiftKnob() noexcept { return shiftKnob; }
    [[nodiscard]] FilmStripKnob& getSemitoneKnob() noexcept { return semitoneKnob; }
    [[nodiscard]] KnobListeningValueLabel& getValueLabel(int i) noexcept { return valueLabels[(size_t)i]; }
    [[nodiscard]] VectorVerticalMeter& getMeter(int i) noexcept { return *meters[(size_t)i]; }
    [[nodiscard]] InputLevelListenerComponent& getInputLevelPopup() noexcept { return inputLevelPopup; }
    [[nodiscard]] TransposeSettingsComponent& getTransposePopup() noexcept { return transposePopup; }
    [[nodiscard]] juce::DialogWindow* getPopupWindow() const noexcept { return popupWindow.getComponent(); }

private:
    [[nodiscard]] FooterNavigation* findNavigation() const;
    void highlight(int button);
    void toggleParameter(int index);
    /** Records the popups' base sizes and places those that are the footer's own children (546, 52). */
    void placePopups();
    void openPopup(juce::Component& popup, const juce::String& title);
    void setProgramRouting(const juce::String& routing);

    BrevantProcessorInterface& processor;
    std::array<std::unique_ptr<FilmStripToggleButton>, numViewButtons> viewButtons;
    std::array<std::unique_ptr<juce::DrawableButton>, numIconButtons> iconButtons;
    TunerDisplayButton tunerButton;
    FilmStripMultiStateButton routingSelector;
    FilmStripKnob inputKnob, outputKnob, gateKnob, shiftKnob, semitoneKnob;
    std::array<std::unique_ptr<VectorVerticalMeter>, 4> meters;
    std::array<KnobListeningValueLabel, numValueLabels> valueLabels;
    juce::OwnedArray<AutoResizableLabel> sectionCaptions, routingCaptions;
    InputLevelListenerComponent inputLevelPopup;
    TransposeSettingsComponent transposePopup;
    juce::Component::SafePointer<juce::DialogWindow> popupWindow;
    int lastViewSeen = -1;
    bool covered = false;
};
