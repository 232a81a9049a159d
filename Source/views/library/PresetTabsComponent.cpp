/*
 * Shows the user's presets and traces as two tabs and keeps the editor informed of the tab in
 * view. The constructor adds the two manager members as tab contents, and the bar gets its
 * plate-style buttons from createTabButton. A change of tab, by click or by showTab, ends in
 * currentTabChanged, which passes the index to the editor interface; visibilityChanged reports the
 * current tab again when the view opens. Layout is written in base units, while the tab buttons
 * report their widths in scaled pixels.
 */
#include "views/library/PresetTabsComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/InterfaceConstants.h"

namespace
{
juce::Font tabFont(float height)
{
    return juce::Font(juce::FontOptions(getInterBoldTypeface()).withHeight(height));
}
} // namespace

MyTabBarButton::MyTabBarButton(const juce::String& name, juce::TabbedButtonBar& bar, PresetTabsComponent& tabs,
                               int index)
    : juce::TabBarButton(name, bar)
    , owner(tabs)
    , tabIndex(index)
{
}

// At depth 32 the limits are 64 and 256, so a name 100 wide gives a tab of 132. The 0.6 factor has
// to match the font in paintButton, or the text drawn would not be the text measured.
int MyTabBarButton::getBestTabLength(int depth)
{
    const auto width = juce::GlyphArrangement::getStringWidth(tabFont(0.6f * (float)depth), getButtonText().trim());
    return juce::jlimit(2 * depth, 8 * depth, (int)width + depth);
}

void MyTabBarButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float alpha = !isEnabled() ? 0.3f : (highlighted || down ? 1.0f : 0.8f);
    const bool front = isFrontTab();
    const auto textColour =
        getTabbedButtonBar()
            .findColour(front ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId)
            .withMultipliedAlpha(alpha);

    // The front plate follows the text's alpha (0.8 at rest, 1.0 hovered, 0.3 disabled); a back
    // tab has a plate only while hovered, at 0.2.
    const float plateAlpha = front ? alpha : (highlighted ? 0.2f : 0.0f);
    const auto area = getActiveArea().toFloat();
    g.setColour(juce::Colour(PresetTabsComponent::tabPlateColour).withAlpha(plateAlpha));
    g.fillRoundedRectangle(area, 0.2f * area.getHeight());

    g.setColour(textColour);
    g.setFont(tabFont(0.6f * (float)getHeight()));
    g.drawText(getButtonText(), getTextArea(), juce::Justification::centred, true);
}

PresetTabsComponent::PresetTabsComponent(PresetListBrowserInterface& editorInterface, Ferrox::MarivoManager*,
                                         std::function<void()> onExit, juce::Colour frontTextColour)
    : AutoScalingMixin<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop)
    , browserInterface(editorInterface)
    , exitCallback(std::move(onExit))
    , headerHeight(48)
    , headerMargin(9)
    , tabDepth(32)
    , tabBarY(38)
    , contentGap(20)
{
    setScale(1.0);
    closeButton.onClick = [this]
    {
        // The exit callback may close the editor, and this view with it.
        juce::Component::SafePointer<PresetTabsComponent> self(this);
        if (exitCallback)
            exitCallback();
        if (self != nullptr)
            setVisible(false);
    };
    // addTab lays the view out and selects the first tab, so resized() and currentTabChanged(0)
    // already run here. The scale, layout numbers and interface reference must be set before this
    // point.
    addTab("My Presets", juce::Colours::transparentBlack, &presetsManager, false);
    addTab("My Traces", juce::Colours::transparentBlack, &tracesManager, false);

    auto& bar = getTabbedButtonBar();
    bar.setColour(juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::transparentBlack);
    bar.setColour(juce::TabbedButtonBar::tabTextColourId, InterfaceConstants::PresetTabsTextColour);
    bar.setColour(juce::TabbedButtonBar::frontOutlineColourId, InterfaceConstants::PresetTabsFrontOutlineColour);
    bar.setColour(juce::TabbedButtonBar::frontTextColourId, frontTextColour);
    addAndMakeVisible(closeButton);
}

PresetTabsComponent::~PresetTabsComponent()
{
    // The managers are members: the tabs must let go of them before they go.
    clearTabs();
}

void PresetTabsComponent::showTab(int index)
{
    setCurrentTabIndex(index, true);
}

void PresetTabsComponent::currentTabChanged(int newCurrentTabIndex, const juce::String&)
{
    browserInterface.libraryTabShown(newCurrentTabIndex);
}

juce::TabBarButton* PresetTabsComponent::createTabButton(const juce::String& tabName, int tabIndex)
{
    return new MyTabBarButton(tabName, getTabbedButtonBar(), *this, tabIndex);
}

void PresetTabsComponent::visibilityChanged()
{
    // Either call into the editor interface may delete this view, so the pointer is tested after
    // each one before a member is touched. Hiding skips both calls but still reaches the content's
    // visibilityChanged below.
    juce::Component::SafePointer<PresetTabsComponent> self(this);
    if (isVisible())
    {
        browserInterface.hidePackBrowser();
        if (self == nullptr)
            return;
        browserInterface.libraryTabShown(getCurrentTabIndex());
        if (self == nullptr)
            return;
    }
    // The shown manager refreshes when the view opens (its own visibility did not change).
    if (auto* content = getCurrentContentComponent())
        content->visibilityChanged();
}

void PresetTabsComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void PresetTabsComponent::resized()
{
    const int w = getBaseWidth();
    const int h = getBaseHeight();
    setChildSize(closeButton, 17, 17);
    setChildCentrePosition(closeButton, (int)(w - 22.5), (headerHeight + 2 * headerMargin) / 2 - 15);

    auto& bar = getTabbedButtonBar();
    setChildBounds(bar, (int)(0.15 * w), tabBarY, (int)(0.7 * w), tabDepth);
    // 20 + 32 + 38 puts the content at y 90, and it takes the rest of the height.
    const int contentY = contentGap + tabDepth + tabBarY;
    for (int i = 0; i < getNumTabs(); ++i)
        if (auto* content = getTabContentComponent(i))
            setChildBounds(*content, 0, contentY, w, h - contentY);

    // The bar must have its bounds first, since that is what gives the buttons their widths.
    int buttonsWidth = 0;
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* button = bar.getTabButton(i))
            buttonsWidth += button->getWidth();
    // Pixels are divided by the scale before mixing with w: buttons 400 wide at scale 2 count as
    // 200, so with w 1000 the bar starts at 400.
    setChildTopLeftPosition(bar, (int)((w - buttonsWidth / getScale()) * 0.5), tabBarY);
}
