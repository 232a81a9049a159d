#pragma once

#include "editor/AutoResizableLabel.h"
#include "framework/AudioApplicationEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

class ProgramViewsProcessor;

/** The strip at the top of the editor that says what plays: for a pack preset the pack, the preset and its
    amplifier, cabinet, microphone, stomp and notes texts; for a trace played as the amp the trace's author,
    name and the same five descriptions, except that a trace without a cabinet of its own names the cabinets and
    microphones its cabinet slots play. "<" and ">" send step messages ("PreviousProfile"/"NextProfile" for a
    pack preset, "PreviousNeuralAmpTrace"/"NextNeuralAmpTrace" for a trace) through the panel's own broadcaster;
    an invisible button over the first column toggles the matching browser through the enclosing
    BrowserNavigation. The panel remembers what it shows and redraws only when the processor reports something
    else (or after resetDisplayedProgram()). Base size 865 x 62. @messageThread */
class PresetInfoComponent : public Ferrox::juce_ext::AudioApplicationEditor, public juce::ActionBroadcaster
{
public:
    static constexpr int baseWidth = 865;
    static constexpr int baseHeight = 62;
    static constexpr int numColumns = 6;

    PresetInfoComponent(ProgramViewsProcessor& processor, const juce::String& componentName);
    ~PresetInfoComponent() override;

    /** Redraws from the processor when the shown preset or trace changed (every fourth editor tick). */
    void refreshAll() override;
    void onResized() override;
    /** Draws nothing; gives all labels the theme text colour. */
    void paint(juce::Graphics& g) override;

    /** Forgets what is shown, so that the next refresh redraws. */
    void resetDisplayedProgram();
    /** Re-applies the buttons' theme colours. */
    void updateTheme();

    /** The upper (title) and lower (value) label of a column 0..5. */
    [[nodiscard]] AutoResizableLabel& getTitleLabel(int column) noexcept { return titleLabels[(size_t)column]; }
    [[nodiscard]] AutoResizableLabel& getValueLabel(int column) noexcept { return valueLabels[(size_t)column]; }
    [[nodiscard]] juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    [[nodiscard]] juce::TextButton& getNextButton() noexcept { return nextButton; }
    [[nodiscard]] juce::TextButton& getBrowserButton() noexcept { return browserButton; }
    [[nodiscard]] const juce::String& getShownKind() const noexcept { return shownKind; }

    /** The display form of a cleaned description: "None" for empty or "NA" (any case), else the text. */
    [[nodiscard]] static juce::String displayText(const juce::String& cleaned);
    /** One leading and one trailing quote (double or single) removed, then white space trimmed. */
    [[nodiscard]] static juce::String cleanText(const juce::String& text);

private:
    void refreshPresetPath();
    void refreshTracePath();
    void setVariableTexts(const juce::String& upper, const juce::String& lower,
                          const std::array<juce::String, 5>& descriptions);
    void setButtonsVisible(bool visible);
    void stepClicked(bool next);
    void browserClicked();

    /** Whether the external impulse response at `path` can play in cabinet slot `slot` (0, 1); a file's header is
        read again only when the slot's path changes. */
    [[nodiscard]] bool impulseResponsePlays(int slot, const juce::String& path);

    ProgramViewsProcessor& processor;
    /** Per cabinet slot, the last external path checked and whether it plays. */
    std::array<std::pair<juce::String, bool>, 2> checkedImpulseResponses;
    juce::String shownKind, shownPack, shownProgram, shownTraceId, shownSlotCabinets;
    juce::TextButton browserButton;
    std::array<AutoResizableLabel, numColumns> titleLabels;
    std::array<AutoResizableLabel, numColumns> valueLabels;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };

    JUCE_DECLARE_NON_COPYABLE(PresetInfoComponent)
};
