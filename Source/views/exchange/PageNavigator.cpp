/*
 * Builds the whole row anew for each page change instead of updating buttons in place.
 * setNewPageValues() drops the old buttons, decides which pages to show, binds each click to the
 * page callback and then lays the row out. A click itself changes nothing here: the row stays as
 * it is until setNewPageValues() is called again.
 */
#include "views/exchange/PageNavigator.h"


namespace Ferrox
{

PageNavigator::PageNavigator(std::function<void(int)> pageCallback, const std::string& name)
    : juce::Component(juce::String(name))
    , mPageCallback(std::move(pageCallback))
{
}

PageNavigator::~PageNavigator() = default;

// The reference stays valid while more buttons are added, because the vector holds pointers, but
// not past the next rebuild.
juce::TextButton& PageNavigator::addButton(const juce::String& text, std::function<void()> action)
{
    auto& button = *mButtons.emplace_back(std::make_unique<juce::TextButton>(text));
    button.onClick = std::move(action);
    return button;
}

void PageNavigator::setNewPageValues(int currentPage, int numPages)
{
    const int c = currentPage;
    const int n = numPages;
    mButtons.clear();

    // Makes a click action that carries its page number by value; without a page callback the
    // click is ignored.
    auto goTo = [this](int page)
    {
        return [this, page]
        {
            if (mPageCallback)
                mPageCallback(page);
        };
    };

    addButton("<", c > 1 ? goTo(c - 1) : std::function<void()>());

    // While a gap is open, its "..." button waits for the next shown page to know the gap's middle.
    int gapStart = 0; // the last page before the open gap; 0 while no gap is open
    juce::TextButton* gapButton = nullptr;
    for (int i = 1; i <= n; ++i)
    {
        // For page 10 of 20 the row reads 1 2 3 ... 9 10 11 ... 18 19 20.
        const bool shown = i <= 3 || i == c || i == c - 1 || i == c + 1 || i > n - 3;
        if (shown)
        {
            if (gapStart > 0)
            {
                // The shown pages on both sides give the target: 3 and 9 lead to 6, 11 and 18 to
                // 14. Every gap gets closed, as the last three pages are always shown.
                gapButton->onClick = goTo((i + gapStart) / 2);
                gapStart = 0;
                gapButton = nullptr;
            }
            auto& button = addButton(juce::String(i), i == c ? std::function<void()>() : goTo(i));
            if (i == c)
                button.setToggleState(true, juce::dontSendNotification);
        }
        else if (gapStart == 0)
        {
            gapButton = &addButton("...", {});
            // Pages 1 to 3 are always shown, so this is at least 3 and cannot be mistaken for the
            // 0 that means no gap.
            gapStart = i - 1;
        }
    }

    addButton(">", c < n ? goTo(c + 1) : std::function<void()>());

    for (auto& button : mButtons)
    {
        button->setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff242323));
        button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff424243));
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffffffff));
        button->setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffff));
        addAndMakeVisible(*button);
    }
    // New buttons do not change the row's own size, so the layout has to be asked for.
    resized();
}

void PageNavigator::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::center;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    // The minimum keeps buttons in a short row from growing: 13 buttons in 500 pixels get a width
    // of 20, not 38.
    const int width = getWidth() / juce::jmax((int)mButtons.size(), minimumSlots);
    for (auto& button : mButtons)
        box.items.add(juce::FlexItem(*button).withWidth((float)width).withHeight(20.0f).withMargin({ 0, 3, 10, 3 }));
    box.performLayout(getLocalBounds());
}

} // namespace Ferrox
