#pragma once

#include "content/CachedResampledImage.h"
#include "editor/AutoScalingMixin.h"

namespace Ferrox
{

/** The "responding" indicator of the chat: a three-frame film strip stacked vertically
    ("Assistant_Responding_Filmstrip.png"), one frame every 250 ms, drawn over the whole component.
    @messageThread */
class LoadingAnimation : public AutoScalingMixin<juce::Component>, public juce::Timer
{
public:
    static constexpr int frameCount = 3;
    static constexpr int frameIntervalMs = 250;

    LoadingAnimation();
    ~LoadingAnimation() override;

    [[nodiscard]] int getCurrentFrame() const noexcept { return currentFrame; }
    [[nodiscard]] int getFrameWidth() const noexcept { return frameWidth; }
    [[nodiscard]] int getFrameHeight() const noexcept { return frameHeight; }

    /** Advances to the next frame (after the last comes the first). */
    void timerCallback() override;
    void paint(juce::Graphics& g) override;

private:
    CachedResampledImage* image = nullptr; // kept by the image cache until exit
    int currentFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

} // namespace Ferrox
