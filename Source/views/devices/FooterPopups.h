#pragma once

#include "editor/FilmStripKnob.h"
#include "editor/VectorVerticalMeter.h"
#include "framework/AudioApplicationEditor.h"

class BrevantProcessorInterface;

/** The popup that sets the input level from what it hears: the loudest left-input peak since the popup opened
    (or the pickup type changed) is brought to -6 dB, scaled by the pickup type (Low 0.5, Medium 1, High 2).
    Driven by the footer's refresh while it shows. @messageThread */
class InputLevelListenerComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 798;
    static constexpr int baseHeight = 360;

    explicit InputLevelListenerComponent(BrevantProcessorInterface& processor);
    ~InputLevelListenerComponent() override;

    void comboBoxChanged(juce::ComboBox* box) override;
    void parentHierarchyChanged() override;
    void refreshAll() override;
    void onResized() override;

    /** The pickup factor of a pickup-type id (1 Low 0.5, 2 Medium 1, 3 High 2). */
    [[nodiscard]] static float pickupFactor(int pickupType) noexcept;

    [[nodiscard]] juce::ComboBox& getPickupTypeBox() noexcept { return pickupTypeBox; }
    [[nodiscard]] juce::Label& getLevelText() noexcept { return levelText; }
    [[nodiscard]] VectorVerticalMeter& getMeter() noexcept { return meter; }
    [[nodiscard]] float getBestPeak() const noexcept { return bestPeak; }

private:
    void restartMeasurement();

    BrevantProcessorInterface& processor;
    VectorVerticalMeter meter;
    FilmStripKnob levelKnob;
    juce::ComboBox pickupTypeBox;
    juce::Label levelText, instructions, caption;
    int pickupType = 2;
    float bestPeak = 0.0f;
    float levelShown = -200.0f;
};

/** The popup that picks the transposer's algorithm ("TransposeAlgorithm", stored as the item text) and shift mode
    ("TransposeSemitoneMode"). Driven by the footer's refresh while it shows. @messageThread */
class TransposeSettingsComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 798;
    static constexpr int baseHeight = 260;

    explicit TransposeSettingsComponent(BrevantProcessorInterface& processor);

    void refreshAll() override;
    void onResized() override;

    [[nodiscard]] juce::ComboBox& getAlgorithmBox() noexcept { return algorithmBox; }
    [[nodiscard]] juce::ComboBox& getShiftModeBox() noexcept { return shiftModeBox; }

private:
    juce::Label description, algorithmCaption, shiftModeCaption;
    juce::ComboBox algorithmBox, shiftModeBox;
};
