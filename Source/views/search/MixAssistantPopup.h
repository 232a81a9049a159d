#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/CloseButtonX.h"
#include "views/search/ChatbotComponent.h"

#include <string>

namespace Ferrox
{

/** The mix assistant's window inside the editor: a black rounded panel holding the chat panel and a close
    button (also Escape), shown over the editor's translucent overlay. The overlay is shown and hidden together
    with the popup. Hiding only hides: the conversation and any awaited reply go on. Base size 900 × 720 (the
    editor sets it). @messageThread */
class MixAssistantPopup : public AutoScalingMixin<juce::Component>
{
public:
    static constexpr float cornerRadius = 12.0f;

    /** `overlay` (the editor's dimming overlay) must outlive the popup; `name` is not used.
        connectionTimeoutMs is handed to the chat panel. */
    MixAssistantPopup(MarivoPluginInterface::PluginProcessorInterface& processor, juce::Component& overlay,
                      MarivoManager& manager, const std::string& name,
                      int connectionTimeoutMs = ChatbotComponent::defaultConnectionTimeoutMs);
    ~MixAssistantPopup() override;

    [[nodiscard]] ChatbotComponent& getChatbot() noexcept { return chatbot; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    CloseButtonX closeButton { "Exit Settings", true };
    ChatbotComponent chatbot;
    juce::Component& overlay;
};

} // namespace Ferrox
