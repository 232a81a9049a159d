#pragma once

#include "editor/AutoScalingMixin.h"
#include "online/MarivoPluginInterface.h"
#include "views/search/ChatBubbleComponent.h"
#include "views/search/LoadingAnimation.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/** The chat history of the mix assistant: bubbles stacked from the top in order of arrival (assistant bubbles at
    the left, user bubbles at the right), 10 base units apart, and the "responding" animation below the last one
    while a reply is awaited. Its base width is 768; its base height grows with the bubbles (at least 500).
    Bubbles are never removed. @messageThread */
class ChatStackComponent : public AutoScalingMixin<juce::Component>
{
public:
    static constexpr int baseWidth = 768;
    static constexpr int minimumBaseHeight = 500;

    /** Starts with the assistant's greeting, "Hi! What can I help you with?", under the name line. */
    explicit ChatStackComponent(MarivoPluginInterface::PluginProcessorInterface& processor);
    ~ChatStackComponent() override;

    /** Appends one bubble (name and pack lists may be null) and lays the stack out again. */
    void addMessage(const juce::String& text, ChatBubbleComponent::MessageType type,
                    const juce::StringArray* presetNames, const juce::StringArray* packNames, bool showHeader);

    /** Appends one suggestion bubble: a row per element that has a "name" and whose preset is installed (its
        pack is "full_name" up to the first " - ", or all of it). Added even when no element qualifies. */
    void addPresetSuggestions(const juce::Array<juce::var>& items);

    /** Replaces any animation with a new one at half its film-strip frame size. */
    void showLoadingAnimation();
    void hideLoadingAnimation();
    /** A reply is awaited exactly while the animation exists. */
    [[nodiscard]] bool hasLoadingAnimation() const noexcept { return loadingAnimation != nullptr; }
    [[nodiscard]] LoadingAnimation* getLoadingAnimation() noexcept { return loadingAnimation.get(); }

    [[nodiscard]] int getNumBubbles() const noexcept { return (int)bubbles.size(); }
    [[nodiscard]] ChatBubbleComponent& getBubble(int index) { return *bubbles[(size_t)index]; }

    void resized() override;

private:
    MarivoPluginInterface::PluginProcessorInterface& processor;
    std::vector<std::unique_ptr<ChatBubbleComponent>> bubbles;
    std::unique_ptr<LoadingAnimation> loadingAnimation;
};

} // namespace Ferrox
