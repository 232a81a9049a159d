/*
 * Keeps the chat bubbles in a growing column and works out the column's own height from them.
 * Adding a bubble, or showing or hiding the animation, ends in resized(), which walks the bubbles
 * from top to bottom, then sets the base height and puts the animation under the last one.
 * Suggestions are filtered through the processor before they become a bubble.
 */
#include "views/search/ChatStackComponent.h"

namespace Ferrox
{

ChatStackComponent::ChatStackComponent(MarivoPluginInterface::PluginProcessorInterface& processorToUse)
    : processor(processorToUse)
{
    addMessage("Hi! What can I help you with?", ChatBubbleComponent::MessageType::assistant, nullptr, nullptr, true);
    setBaseSize(baseWidth, minimumBaseHeight);
}

ChatStackComponent::~ChatStackComponent() = default;

void ChatStackComponent::addMessage(const juce::String& text, ChatBubbleComponent::MessageType type,
                                    const juce::StringArray* presetNames, const juce::StringArray* packNames,
                                    bool showHeader)
{
    bubbles.push_back(std::make_unique<ChatBubbleComponent>(processor, text, type, presetNames, packNames, showHeader));
    addAndMakeVisible(*bubbles.back());
    resized();
}

void ChatStackComponent::addPresetSuggestions(const juce::Array<juce::var>& items)
{
    juce::String rows;
    juce::StringArray names, packs;
    for (const auto& item : items)
    {
        if (!item.hasProperty("name"))
            continue;
        const auto name = item.getProperty("name", {}).toString();
        const auto fullName = item.getProperty("full_name", {}).toString();
        const int separator = fullName.indexOf(" - ");
        const auto pack = separator >= 0 ? fullName.substring(0, separator) : fullName;
        // Checked before anything is appended, so names, packs and bullet lines stay equal in
        // number.
        if (!processor.isPresetAvailable(pack.toStdString(), name.toStdString()))
            continue;
        names.add(name);
        packs.add(pack);
        // The text is only a bullet per row: it gives the bubble its height and a line for each
        // pair of labels to sit on.
        rows << juce::String::charToString((juce::juce_wchar)0x2022) << "\n";
    }
    addMessage(rows, ChatBubbleComponent::MessageType::assistant, &names, &packs, false);
}

void ChatStackComponent::showLoadingAnimation()
{
    auto animation = std::make_unique<LoadingAnimation>();
    loadingAnimation = std::move(animation);
    addAndMakeVisible(*loadingAnimation);
    loadingAnimation->setBaseSize(loadingAnimation->getBaseWidth() / 2, loadingAnimation->getBaseHeight() / 2);
    resized();
}

void ChatStackComponent::hideLoadingAnimation()
{
    loadingAnimation.reset();
    resized();
}

void ChatStackComponent::resized()
{
    const double s = getScale();
    const double gap = 10.0 * s;
    int y = (int)gap;
    for (auto& bubble : bubbles)
    {
        // Must come before the width and height are read, as both are in pixels and depend on the
        // bubble's scale.
        bubble->setScale(s);
        const bool assistant = bubble->getType() == ChatBubbleComponent::MessageType::assistant;
        // User bubbles are placed from the right edge: at scale 1 a bubble 224 wide starts at 768
        // - 224 - 10 = 534.
        const double x = assistant ? gap : (double)baseWidth * s - (double)bubble->getBubbleWidth() - gap;
        bubble->setTopLeftPosition((int)x, y);
        y = (int)((double)y + (double)bubble->getHeight() + gap);
    }
    // y is in pixels and is divided back to base units. One bubble 44 high at scale 1 leaves y at
    // 64, so the content is 64 high, or 104 with the animation, and the minimum of 500 still wins.
    const int contentHeight = (loadingAnimation != nullptr ? 40 : 0) + (int)((double)y / s);
    setBaseSize(baseWidth, juce::jmax(minimumBaseHeight, contentHeight));
    if (loadingAnimation != nullptr)
        setChildTopLeftPosition(*loadingAnimation, 6, (int)((double)y / s - 22.5));
}

} // namespace Ferrox
