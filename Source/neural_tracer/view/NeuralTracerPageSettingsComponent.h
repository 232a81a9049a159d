#pragma once

#include "editor/FilmStripKnob.h"
#include "editor/KnobListeningValueLabel.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/**
    The settings page of a new or edited trace: the amp's (or stomp box's) control positions while it was
    recorded, the tone stack the trace's tone controls follow, and, for traces with a cabinet, the microphone's
    position, distance and angle and the cabinet's resonance and filters. Every control writes its parameter into
    the trace program at once; the match button and every tone stack change ask the view for a match.
    @messageThread
*/
class NeuralTracerPageSettingsComponent : public NeuralTracerPageBase
{
public:
    static constexpr int numKnobs = 15;
    static constexpr int numValueLabels = 13;
    static constexpr int spriteKnob = 13;
    static constexpr int pointerKnob = 14;
    /** The trace program's parameter each of knobs 0..12 writes. */
    static constexpr std::array<int, numValueLabels> parameterOfKnob { 2, 3, 4, 0, 1, 6, 5, 7, 10, 11, 12, 13, 14 };
    /** The furthest the microphone may go towards the pad's lower edge. */
    static constexpr float maxMicY = 0.62f;

    NeuralTracerPageSettingsComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                      NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageSettingsComponent() override;

    bool canProceed() override { return true; }
    /** The preview plays the trace with its compensation again. */
    void resetPage() override { host.setPreviewRawTrace(false); }

    [[nodiscard]] bool isStompTrace() const;
    void updateLayout();
    /** Fills the box for the trace's kind; without force only when the kind changed. */
    void rebuildToneStackList(bool force);
    void toneStackChanged();
    void showMatchInfo();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;

    [[nodiscard]] FilmStripKnob& getKnob(int index) { return *knobs[index]; }
    [[nodiscard]] KnobListeningValueLabel& getValueLabel(int index) { return *valueLabels[index]; }
    [[nodiscard]] AutoResizableLabel& getKnobLabel(int index) { return *knobLabels[index]; }
    [[nodiscard]] juce::ComboBox& getToneStackBox() noexcept { return toneStackBox; }
    [[nodiscard]] const AutoResizableLabel& getDeviceLabel() const noexcept { return deviceLabel; }
    [[nodiscard]] const AutoResizableLabel& getTitle() const noexcept { return title; }
    [[nodiscard]] juce::TextButton& getMatchButton() noexcept { return matchButton; }
    [[nodiscard]] const juce::Component& getMatchInfoButton() const noexcept { return buttonMatchInfo; }
    [[nodiscard]] const juce::Component& getNotice() const noexcept { return notice; }
    [[nodiscard]] const juce::Component& getCabinetPicture() const noexcept { return cabinetPicture; }

private:
    struct MicPosition
    {
        float x, y, distance;
    };
    [[nodiscard]] MicPosition micPosition() const;
    void placeMicrophone(const MicPosition& position);
    [[nodiscard]] double scale() const;

    juce::ImageComponent cabinetPicture;
    AutoResizableLabel title, deviceLabel, toneStackLabel, cabinetLabel;
    juce::ComboBox toneStackBox;
    juce::OwnedArray<FilmStripKnob> knobs;
    bool spriteDrag = false, angleDrag = false, pointerDrag = false;
    float startX = 0.0f, startY = 0.0f, startDistance = 0.0f, startAngle = 0.0f;
    MicPosition lastMicLayout { -1.0f, -1.0f, -1.0f };
    juce::OwnedArray<KnobListeningValueLabel> valueLabels;
    juce::OwnedArray<AutoResizableLabel> knobLabels;
    juce::TextButton matchButton;
    juce::DrawableButton buttonMatchInfo { "buttonMatchInfo", juce::DrawableButton::ImageFitted };
    AutoResizableLabel notice;
    bool toneStackListIsStomp = false;
    bool toneStackListBuilt = false;
};
