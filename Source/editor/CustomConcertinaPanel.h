#pragma once

#include "content/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A vertical stack of collapsible panels with header rows, separated by 10-pixel gaps; normally one is open
    and fills the remaining height. A header click calls the owner's callbacks or opens that panel and closes
    the others over 150 ms (a click on the open panel closes it). @messageThread */
class CustomConcertinaPanel : public juce::Component
{
public:
    /** One panel's heights in pixels, header included. */
    struct PanelSize
    {
        int size = 0;
        int minSize = 0;
        int maxSize = std::numeric_limits<int>::max();
    };

    /** A header row: icon and title that light up under the mouse and when selected. */
    class PanelHeader : public juce::Component
    {
    public:
        PanelHeader(std::shared_ptr<CachedResampledImage> offIcon, std::shared_ptr<CachedResampledImage> onIcon,
                    const juce::String& title);
        void setSelected(bool shouldBeSelected);
        [[nodiscard]] bool isSelected() const noexcept { return selected; }
        void setHovered(bool shouldBeHovered);
        [[nodiscard]] bool isHovered() const noexcept { return hovered; }
        void paint(juce::Graphics&) override;

    private:
        std::shared_ptr<CachedResampledImage> offIcon, onIcon;
        juce::String title;
        bool selected = false, hovered = false;
    };

    using HeaderCallback = std::function<void(const juce::MouseEvent&)>;

    CustomConcertinaPanel();
    ~CustomConcertinaPanel() override;

    void addPanel(int index, juce::Component* content, bool takeOwnership);
    void addPanelWithCallbacks(int index, HeaderCallback onHeaderClick, HeaderCallback onHeaderShiftClick);

    [[nodiscard]] int getNumPanels() const noexcept { return (int)holders.size(); }
    [[nodiscard]] juce::Component* getPanel(int index) const noexcept;
    [[nodiscard]] PanelHeader* getPanelHeader(int index) const noexcept;
    void setCustomPanelHeader(juce::Component* content, juce::Component* header, bool takeOwnership);
    void setPanelHeaderSize(juce::Component* content, int headerSize);
    bool setPanelSize(juce::Component* content, int height, bool animate);
    void expandPanelFully(juce::Component* content);

    /** The stored size list (layout fits a copy of it into the height). */
    [[nodiscard]] const std::vector<PanelSize>& getPanelSizes() const noexcept { return sizes; }
    /** Fits sizes into a height: grows half-open panels first (last to first), then any; shrinks from the last. */
    [[nodiscard]] static std::vector<PanelSize> fitSizes(std::vector<PanelSize> sizes, int height);

    void resized() override;

    class PanelHolder;

private:
    int indexOf(const juce::Component* content) const noexcept;
    void applyLayout(const std::vector<PanelSize>& fitted, bool animate);

    std::vector<PanelSize> sizes;
    std::vector<std::unique_ptr<PanelHolder>> holders;
    juce::ComponentAnimator animator;
    int headerHeight = 12;
};
