#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/AutoScalingMixin.h"
#include "online/MarivoPluginInterface.h"
#include "views/search/ClickableLabel.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/** One message of the assistant chat: a rounded bubble (blue for the user, dark grey for the assistant) with
    white text in which runs between two pairs of asterisks are bold, an optional bold "Wren" name line for the
    assistant, and, for a suggestion list, one row per preset: a clickable name that loads the preset through the
    processor, and "by <pack>" beside it.

    The text is only ever drawn as laid-out text: no markup other than the bold runs is interpreted. The width
    follows the text (at most 275 base units plus the padding); the height follows the laid-out lines.
    @messageThread */
class ChatBubbleComponent : public AutoScalingMixin<juce::Component>
{
public:
    enum class MessageType
    {
        user = 0,
        assistant = 1
    };

    /** Names longer than this many characters show their first 20 followed by "...". */
    static constexpr int maxShownNameChars = 25;

    /** presetNames and packNames (either may be null) are copied; rows are built only when both are given and
        the name list is not empty. */
    ChatBubbleComponent(MarivoPluginInterface::PluginProcessorInterface& processor, const juce::String& text,
                        MessageType type, const juce::StringArray* presetNames, const juce::StringArray* packNames,
                        bool showHeader);
    ~ChatBubbleComponent() override;

    /** Rebuilds the styled text and its layout at the current scale. */
    void updateLayout();

    [[nodiscard]] MessageType getType() const noexcept { return type; }
    [[nodiscard]] const juce::String& getText() const noexcept { return text; }
    [[nodiscard]] bool getShowHeader() const noexcept { return showHeader; }
    [[nodiscard]] const juce::AttributedString& getAttributedText() const noexcept { return attributedText; }
    /** The painted width in pixels. */
    [[nodiscard]] float getBubbleWidth() const noexcept { return bubbleWidth; }
    [[nodiscard]] int getNumRows() const noexcept { return (int)nameLabels.size(); }
    [[nodiscard]] ClickableLabel& getNameLabel(int row) { return *nameLabels[(size_t)row]; }
    [[nodiscard]] AutoResizableLabel& getPackLabel(int row) { return *packLabels[(size_t)row]; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void addRow(int index, const juce::String& name, const juce::String& pack);

    MarivoPluginInterface::PluginProcessorInterface& processor;
    juce::String text;
    MessageType type;
    bool showHeader;
    juce::AttributedString attributedText;
    juce::TextLayout layout;
    float bubbleWidth = 0.0f;
    juce::StringArray presetNames;
    juce::StringArray packNames;
    std::vector<std::unique_ptr<ClickableLabel>> nameLabels;
    std::vector<std::unique_ptr<AutoResizableLabel>> packLabels;
};

} // namespace Ferrox
