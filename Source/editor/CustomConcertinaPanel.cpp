/*
 * Stacks panels vertically, each a header above its content, and opens or closes them by
 * redistributing their heights. Every panel has a PanelHolder in holders and an entry in sizes at
 * the same index, and the two lists must stay in step. A header click reaches the holder, which
 * either runs the panel's callbacks or calls expandPanelFully(). That goes through setPanelSize(),
 * which stores new sizes fitted by fitSizes(), and applyLayout() then moves the holders, animated
 * or at once. Each holder's resized() finally splits its own area between header and content.
 */
#include "editor/CustomConcertinaPanel.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"

namespace
{
/** A component pointer that may or may not be owned. */
struct MaybeOwned
{
    juce::Component* component = nullptr;
    bool owned = false;

    // Deletes the old component only if it was owned and is really being replaced; passing the
    // same pointer again just changes the ownership flag.
    void reset(juce::Component* c, bool own)
    {
        if (owned && c != component)
            delete component;
        component = c;
        owned = own;
    }
    ~MaybeOwned() { reset(nullptr, false); }
};
} // namespace

class CustomConcertinaPanel::PanelHolder : public juce::Component
{
public:
    PanelHolder(CustomConcertinaPanel& p, juce::Component* content, bool own)
        : panel(p)
    {
        component.reset(content, own);
        if (content != nullptr)
            addAndMakeVisible(content);
        setRepaintsOnMouseActivity(true);
        setWantsKeyboardFocus(false);
        setInterceptsMouseClicks(true, true);
    }

    void mouseEnter(const juce::MouseEvent&) override { setHeaderHovered(true); }
    void mouseExit(const juce::MouseEvent&) override { setHeaderHovered(false); }
    void mouseDown(const juce::MouseEvent& e) override { headerClicked(e); }
    void mouseDoubleClick(const juce::MouseEvent& e) override { headerClicked(e); }

    void resized() override
    {
        const int index = panel.indexOf(component.component);
        // The minimum size doubles as the header height. With a minimum of 30, a holder 200 high
        // gives its content 170, and one 30 high gives it 0, which is the closed state that
        // expandPanelFully() tests for.
        const int minSize = index >= 0 ? panel.sizes[(size_t)index].minSize : 0;
        auto area = getLocalBounds();
        const auto headerArea = area.removeFromTop(juce::jmin(minSize, getHeight()));
        if (customHeader.component != nullptr)
            customHeader.component->setBounds(headerArea);
        if (component.component != nullptr)
            component.component->setBounds(area);
    }

    void setHeader(juce::Component* header, bool own)
    {
        if (header != customHeader.component)
            customHeader.reset(header, own);
        else
            customHeader.owned = own;
        if (header != nullptr)
            addAndMakeVisible(header);
        resized();
    }

    // Destroyed before the juce::Component base of the holder, so an owned child can still detach
    // itself from its parent while it is deleted.
    MaybeOwned component, customHeader;
    bool usesCallbacks = false;
    HeaderCallback onHeaderClick, onHeaderShiftClick;

private:
    void headerClicked(const juce::MouseEvent& e)
    {
        // A panel with callbacks does not open or close by itself. A Shift click without a Shift
        // callback falls back to the plain click callback, and with neither set the click does
        // nothing.
        if (usesCallbacks)
        {
            if (e.mods.isShiftDown() && onHeaderShiftClick)
                onHeaderShiftClick(e);
            else if (onHeaderClick)
                onHeaderClick(e);
        }
        else
        {
            panel.expandPanelFully(component.component);
        }
    }

    // PanelHeader lets the mouse through and so gets no enter or exit of its own; the holder
    // passes the state on. Headers of another type are left alone.
    void setHeaderHovered(bool hovered)
    {
        if (auto* header = dynamic_cast<PanelHeader*>(customHeader.component))
            header->setHovered(hovered);
    }

    CustomConcertinaPanel& panel;
};

//======================================================================================================================
CustomConcertinaPanel::CustomConcertinaPanel()
{
    setWantsKeyboardFocus(false);
}

CustomConcertinaPanel::~CustomConcertinaPanel()
{
    // The animator works on the holders, so it is stopped before they are deleted; false leaves
    // them where they are instead of jumping to their targets.
    animator.cancelAllAnimations(false);
    holders.clear();
}

void CustomConcertinaPanel::addPanel(int index, juce::Component* content, bool takeOwnership)
{
    index = juce::jlimit(0, getNumPanels(), index < 0 ? getNumPanels() : index);
    auto holder = std::make_unique<PanelHolder>(*this, content, takeOwnership);
    addAndMakeVisible(holder.get());
    holders.insert(holders.begin() + index, std::move(holder));
    sizes.insert(sizes.begin() + index, PanelSize { headerHeight, headerHeight, std::numeric_limits<int>::max() });
    resized();
}

void CustomConcertinaPanel::addPanelWithCallbacks(int index, HeaderCallback onHeaderClick,
                                                  HeaderCallback onHeaderShiftClick)
{
    // Resolved before the call because the new holder is looked up by this index afterwards: with
    // three panels, -1 becomes 3, which addPanel() keeps unchanged.
    index = juce::jlimit(0, getNumPanels(), index < 0 ? getNumPanels() : index);
    addPanel(index, new juce::Component(), true);
    auto& holder = *holders[(size_t)index];
    holder.usesCallbacks = true;
    holder.onHeaderClick = std::move(onHeaderClick);
    holder.onHeaderShiftClick = std::move(onHeaderShiftClick);
}

juce::Component* CustomConcertinaPanel::getPanel(int index) const noexcept
{
    return juce::isPositiveAndBelow(index, getNumPanels()) ? holders[(size_t)index]->component.component : nullptr;
}

CustomConcertinaPanel::PanelHeader* CustomConcertinaPanel::getPanelHeader(int index) const noexcept
{
    return juce::isPositiveAndBelow(index, getNumPanels())
               ? dynamic_cast<PanelHeader*>(holders[(size_t)index]->customHeader.component)
               : nullptr;
}

int CustomConcertinaPanel::indexOf(const juce::Component* content) const noexcept
{
    for (size_t i = 0; i < holders.size(); ++i)
        if (holders[i]->component.component == content)
            return (int)i;
    return -1;
}

void CustomConcertinaPanel::setCustomPanelHeader(juce::Component* content, juce::Component* header, bool takeOwnership)
{
    const int index = indexOf(content);
    if (index < 0)
    {
        // Ownership was handed over, so the header is deleted even though no panel takes it.
        if (takeOwnership)
            delete header;
        return;
    }
    holders[(size_t)index]->setHeader(header, takeOwnership);
}

void CustomConcertinaPanel::setPanelHeaderSize(juce::Component* content, int headerSize)
{
    const int index = indexOf(content);
    if (index < 0)
        return;
    auto& entry = sizes[(size_t)index];
    // Moves the total by the same amount as the header, so the content keeps its height: size 200
    // with header 30 becomes 210 with header 40, and the content stays at 170.
    entry.size += headerSize - entry.minSize;
    entry.minSize = headerSize;
    resized();
}

std::vector<CustomConcertinaPanel::PanelSize> CustomConcertinaPanel::fitSizes(std::vector<PanelSize> s, int height)
{
    long long minTotal = 0, total = 0;
    for (const auto& e : s)
    {
        minTotal += e.minSize;
        total += e.size;
    }
    // The target is never below the sum of the minimum sizes, so headers are not squeezed. The
    // sums are 64-bit because a maximum size can be the largest int.
    long long diff = std::max<long long>(height, minTotal) - total;
    const int n = (int)s.size();

    if (diff >= 1)
    {
        std::vector<int> expandable;
        for (int i = 0; i < n; ++i)
            if (s[(size_t)i].minSize < s[(size_t)i].size && s[(size_t)i].size < s[(size_t)i].maxSize)
                expandable.push_back(i);
        // Open panels below their maximum share the growth first. Dividing by the number still to
        // serve leaves no remainder behind: 100 over three panels gives 33, 33 and 34, the last
        // share going to the topmost. Further passes hand on what a panel at its maximum could not
        // take.
        for (int pass = 0; pass < 4 && diff > 0 && !expandable.empty(); ++pass)
            for (int k = (int)expandable.size(); k >= 1; --k)
            {
                auto& e = s[(size_t)expandable[(size_t)(k - 1)]];
                const long long give = std::min<long long>((long long)e.maxSize - e.size, diff / k);
                e.size += (int)give;
                diff -= give;
            }
        // Whatever is left goes to the lowest panel with room, closed or not: three closed panels
        // of 30 in a height of 300 become 30, 30 and 240.
        for (int pass = 0; pass < 4 && diff > 0; ++pass)
            for (int i = n - 1; i >= 0; --i)
            {
                auto& e = s[(size_t)i];
                const long long give = std::min<long long>((long long)e.maxSize - e.size, diff);
                e.size += (int)give;
                diff -= give;
            }
    }
    else if (diff < 0)
    {
        // Shrinking starts at the bottom and takes each panel down to its minimum before touching
        // the one above.
        long long excess = -diff;
        for (int i = n - 1; i >= 0 && excess > 0; --i)
        {
            auto& e = s[(size_t)i];
            const long long take = std::min<long long>(e.size - e.minSize, excess);
            e.size -= (int)take;
            excess -= take;
        }
    }
    return s;
}

void CustomConcertinaPanel::applyLayout(const std::vector<PanelSize>& fitted, bool animate)
{
    // Starts 10 from the top with gaps of 10: heights 30 and 200 are placed at 10 and 50, and the
    // next panel at 260.
    int y = 10;
    for (size_t i = 0; i < holders.size(); ++i)
    {
        const juce::Rectangle<int> target(0, y, getWidth(), fitted[i].size);
        if (animate)
            animator.animateComponent(holders[i].get(), target, 1.0f, 150, false, 1.0, 1.0);
        else
            holders[i]->setBounds(target);
        y += fitted[i].size + 10;
    }
}

void CustomConcertinaPanel::resized()
{
    animator.cancelAllAnimations(false);
    // The fitted sizes are not stored, so shrinking the component and enlarging it again brings
    // back the earlier division. Running animations are stopped first, as they aim at outdated
    // bounds.
    applyLayout(fitSizes(sizes, getHeight()), false);
}

bool CustomConcertinaPanel::setPanelSize(juce::Component* content, int height, bool animate)
{
    const int index = indexOf(content);
    if (index < 0)
        return false;
    auto& entry = sizes[(size_t)index];
    // The caller gives the content height; the header is added here. Asking for more than fits is
    // allowed: in a height of 300 with three headers of 30, 300 for the first panel becomes 330,
    // and fitting cuts it to 240.
    height += entry.minSize;
    const int old = entry.size;

    auto updated = sizes;
    if (getHeight() > 0)
    {
        updated[(size_t)index].size = juce::jlimit(entry.minSize, entry.maxSize, height);
        long long minTotal = 0;
        for (const auto& e : updated)
            minTotal += e.minSize;
        updated = fitSizes(updated, (int)std::max<long long>(getHeight(), minTotal));
    }
    else
    {
        // With no height yet there is nothing to share out, so the request is stored as it is and
        // fitted by a later resized().
        updated[(size_t)index].size = height;
    }
    sizes = updated;
    if (!animate)
        animator.cancelAllAnimations(false);
    applyLayout(fitSizes(sizes, getHeight()), animate);
    return sizes[(size_t)index].size != old;
}

// Opens one panel and closes the others, or closes it if it was already the open one. From 240, 30
// and 30 in a height of 300, a click on the second header first closes the first panel (30, 30,
// 240); the request for 330 then takes the third back to its header, giving 30, 240 and 30.
void CustomConcertinaPanel::expandPanelFully(juce::Component* content)
{
    bool closedAnother = false;
    for (const auto& holder : holders)
        if (auto* other = holder->component.component; other != content && other != nullptr && other->getHeight() != 0)
        {
            setPanelSize(other, 0, true);
            closedAnother = true;
        }
    // Collapsing the others hands their space to the last panel first, so "nothing changed" only means "already
    // open" when no other panel was open; otherwise clicking the last header would close everything.
    if (!setPanelSize(content, getHeight(), true) && !closedAnother)
        setPanelSize(content, 0, true);
}

//======================================================================================================================
CustomConcertinaPanel::PanelHeader::PanelHeader(std::shared_ptr<CachedResampledImage> off,
                                                std::shared_ptr<CachedResampledImage> on, const juce::String& t)
    : offIcon(std::move(off))
    , onIcon(std::move(on))
    , title(t)
{
    // Clicks on the header fall through to the holder, which handles them.
    setInterceptsMouseClicks(false, true);
    setRepaintsOnMouseActivity(true);
}

void CustomConcertinaPanel::PanelHeader::setSelected(bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

void CustomConcertinaPanel::PanelHeader::setHovered(bool shouldBeHovered)
{
    if (hovered != shouldBeHovered)
    {
        hovered = shouldBeHovered;
        repaint();
    }
}

void CustomConcertinaPanel::PanelHeader::paint(juce::Graphics& g)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    // All horizontal measures scale with the width: at 196 the icon is 40 wide at x 5 and the
    // title starts at 50; at 392 these double. Without an icon the title keeps its place.
    const float s = (float)getWidth() / 196.0f;
    if (hovered)
    {
        g.setColour(laf.getPanelColour());
        g.fillRoundedRectangle(6.0f, 1.0f, (float)juce::jmax(0, getWidth() - 12), (float)juce::jmax(0, getHeight() - 2),
                               4.0f);
    }
    if (const auto& icon = selected ? onIcon : offIcon)
    {
        const int side = juce::roundToInt(40.0f * s);
        icon->draw(g, juce::Rectangle<int>(juce::roundToInt(5.0f * s), (getHeight() - side) / 2, side, side).toFloat());
    }
    if (selected)
        g.setColour(laf.isLightTheme() ? juce::Colour(0xffba4fecu) : laf.getAccentColour(true));
    else
        g.setColour(laf.getTextColour());
    g.setFont(makeFont(getInterRegularTypeface(), s * 16.053333f));
    auto area = getLocalBounds();
    area.setLeft(juce::jmin(area.getRight(), (int)(50.0f * s)));
    g.drawText(title, area, juce::Justification::centredLeft, true);
}
