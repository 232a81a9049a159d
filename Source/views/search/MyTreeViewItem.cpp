/*
 * Implements the rows of the results tree: their order, text, height, painting and what happens
 * when one is chosen. The kind fixed at construction decides most of this, while the scale, row
 * height and current query are read from the owner each time they are needed. A click and the
 * Return key both end in choose, which may delete the item it runs on. Without an owner, built-in
 * sizes apply and nothing is highlighted.
 */
#include "views/search/MyTreeViewItem.h"

#include "editor/BrevantFonts.h"
#include "views/search/GlobalSearchComponent.h"

namespace Ferrox
{

namespace
{
constexpr float bodyFontHeight = 18.666666666666668f; // at scale 1
constexpr float headerFontShare = 0.6818182f;         // of the row height
constexpr const char* gap = "  ";

juce::Font boldFont(float height)
{
    return juce::Font(juce::FontOptions(getInterBoldTypeface()).withHeight(height));
}

juce::Font regularFont(float height)
{
    return juce::Font(juce::FontOptions(getInterRegularTypeface()).withHeight(height));
}

/** Appends a text, with the first occurrence of the query (searched in the lower-cased text) in the highlight
    colour. Texts whose lower-cased form changes length in bytes are drawn without the highlight. */
void appendHighlighted(juce::AttributedString& string, const std::string& text, const std::string& query,
                       const juce::Font& font, juce::Colour colour, juce::Colour highlight)
{
    const auto lower = juce::String::fromUTF8(text.c_str()).toLowerCase().toStdString();
    // The offset found in the lower-cased text is used to cut the original, which only works while
    // both have the same byte length. The query itself is not lower-cased here, so one with
    // capitals finds nothing.
    const auto position = query.empty() || lower.size() != text.size() ? std::string::npos : lower.find(query);
    if (position == std::string::npos)
    {
        string.append(juce::String::fromUTF8(text.c_str()), font, colour);
        return;
    }
    // For "Warm Bass" and the query "bass" the position is 5 and the end 9, which gives "Warm ", a
    // highlighted "Bass" and an empty rest.
    const auto end = position + query.size();
    string.append(juce::String::fromUTF8(text.substr(0, position).c_str()), font, colour);
    string.append(juce::String::fromUTF8(text.substr(position, query.size()).c_str()), font, highlight);
    string.append(juce::String::fromUTF8(text.substr(end).c_str()), font, colour);
}
} // namespace

MyTreeViewItem::MyTreeViewItem(int kindToUse, std::string titleToUse, std::string tagToUse,
                               std::function<void()> actionToUse, GlobalSearchComponent* ownerToUse,
                               juce::Colour highlight, juce::Colour selection, juce::Colour primary,
                               juce::Colour secondary, double scoreToUse)
    : kind(kindToUse)
    , title(std::move(titleToUse))
    , tag(std::move(tagToUse))
    , action(std::move(actionToUse))
    , owner(ownerToUse)
    , score(scoreToUse)
    , highlightColour(highlight)
    , selectionColour(selection)
    , primaryColour(primary)
    , secondaryColour(secondary)
{
}

// Puts higher scores first and breaks ties by unique name, so equal scores still come out in a
// fixed order. The casts are unchecked: each item sorted with this must be a MyTreeViewItem.
int MyTreeViewItem::Order::compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second)
{
    const auto* a = static_cast<MyTreeViewItem*>(first);
    const auto* b = static_cast<MyTreeViewItem*>(second);
    if (a->score != b->score)
        return a->score > b->score ? -1 : 1;
    return a->getUniqueName().compare(b->getUniqueName());
}

juce::String MyTreeViewItem::getDisplayText() const
{
    const auto titleText = juce::String::fromUTF8(title.c_str());
    const auto tagText = juce::String::fromUTF8(tag.c_str());
    if (kind == sectionHeader)
        return titleText.toUpperCase() + gap + tagText.toUpperCase();
    return titleText + gap + tagText;
}

// Handles three cases in turn: a "show more" row asks the owner to expand its group, a row with an
// action closes the results and runs it, and a row with neither opens or closes if its kind can
// have children. Callers must not use the item afterwards, since the first two cases can destroy
// it.
void MyTreeViewItem::choose()
{
    if (kind == showMore)
    {
        auto* parent = getParentItem();
        if (parent == nullptr)
            return;
        // Taken before the removal below, because afterwards this item can no longer be asked for
        // its parent.
        const auto groupIdentifier = parent->getItemIdentifierString();
        juce::Component::SafePointer<GlobalSearchComponent> safeOwner(owner);
        // Deferred so that the group is expanded only after this call has unwound and the row is
        // gone. The safe pointer covers the owner being deleted before the message arrives.
        juce::MessageManager::callAsync(
            [safeOwner, groupIdentifier]
            {
                if (auto* component = safeOwner.getComponent())
                    component->expandGroup(groupIdentifier);
            });
        parent->removeSubItem(getIndexInParent(), true); // deletes this item: nothing may follow
        return;
    }
    if (action)
    {
        const auto toRun = action; // closing the results may replace the tree
        if (owner != nullptr)
            owner->closeResults();
        // Runs the local copy, and after the results have closed, so the action does not depend on
        // this item still existing.
        toRun();
        return;
    }
    if (mightContainSubItems())
        setOpen(!isOpen());
}

bool MyTreeViewItem::mightContainSubItems()
{
    // Answers by kind and not by the actual number of children, so a result row without any still
    // counts as openable; paintOpenCloseButton leaves its mark out.
    return kind == root || kind == sectionHeader || kind == resultRow;
}

juce::String MyTreeViewItem::getUniqueName() const
{
    // JUCE builds an item's identifier string from these names along the path to the root.
    // Siblings with the same title and tag therefore cannot be told apart by identifier, and a
    // changed tag gives a new one.
    return juce::String::fromUTF8(title.c_str()) + "@" + juce::String::fromUTF8(tag.c_str());
}

double MyTreeViewItem::getOwnerScale() const
{
    return owner != nullptr ? owner->getScale() : 1.0;
}

int MyTreeViewItem::getItemHeight() const
{
    const int rowHeight = owner != nullptr ? owner->rowHeight : 24;
    const double factor = kind == sectionHeader ? 1.1 : 1.0;
    // The product is truncated, not rounded: with a row height of 24 at scale 1.5, a plain row is
    // 36 pixels and a header 39, from 39.6.
    return (int)(getOwnerScale() * rowHeight * factor);
}

void MyTreeViewItem::paintItem(juce::Graphics& g, int width, int height)
{
    const auto s = (float)getOwnerScale();
    const float w = (float)width;
    const float h = (float)height;
    auto primary = primaryColour;
    auto secondary = secondaryColour;
    if (isSelected())
    {
        const int inset = owner != nullptr ? owner->treeLeftInset : 12;
        g.setColour(selectionColour);
        // The selection stops short of the right edge by the tree's left inset.
        g.fillRoundedRectangle(0.0f, 0.0f, w - s * (float)inset, h, 0.22f * h);
        primary = primary.brighter(0.4f);
        secondary = secondary.brighter(0.4f);
    }

    // A "show more" row without a title is not indented here, because the gap that is appended
    // before its tag already moves the text in.
    const bool indented = kind == sectionHeader || kind == resultRow || (kind == showMore && !title.empty());
    const float x0 = indented ? 5.0f * s : 0.0f;
    const juce::Rectangle<float> area(x0, 0.0f, w - x0, h);

    juce::AttributedString text;
    text.setJustification(juce::Justification::centredLeft);
    text.setWordWrap(juce::AttributedString::none);
    if (kind == sectionHeader)
    {
        // Headers size their font from the row height and return early, so the query is not
        // highlighted in them.
        text.append(getDisplayText(), boldFont(headerFontShare * h), primary);
        text.draw(g, area);
        return;
    }

    const auto bold = boldFont(bodyFontHeight * s);
    const auto regular = regularFont(bodyFontHeight * s);
    const auto titleText = juce::String::fromUTF8(title.c_str());
    const auto tagText = juce::String::fromUTF8(tag.c_str());
    if (kind == showMore)
    {
        // The underline sits at 91 % of the row height, at about 22 in a row of 24.
        const float y = 0.91f * h;
        const float tagWidth = juce::GlyphArrangement::getStringWidth(regular, tagText);
        if (!title.empty())
        {
            g.setColour(primary);
            g.drawLine(x0, y, x0 + juce::GlyphArrangement::getStringWidth(bold, titleText) + tagWidth, y, 1.4f * s);
        }
        else
        {
            // With an empty title the text begins with the gap, so the line starts after it and
            // spans just the tag.
            const float start = x0 + juce::GlyphArrangement::getStringWidth(bold, gap);
            g.setColour(secondary);
            g.drawLine(start, y, start + tagWidth, y, s);
        }
    }

    const std::string query = owner != nullptr ? owner->getCurrentQuery() : std::string();
    appendHighlighted(text, title, query, bold, primary, highlightColour);
    text.append(gap, bold, primary);
    appendHighlighted(text, tag, query, regular, secondary, highlightColour);
    text.draw(g, area);
}

void MyTreeViewItem::paintOpenCloseButton(juce::Graphics& g, const juce::Rectangle<float>& area,
                                          juce::Colour backgroundColour, bool isMouseOver)
{
    // Rows that may have children but have none get no open/close mark.
    if (getNumSubItems() == 0)
        return;
    if (auto* view = getOwnerView())
        view->getLookAndFeel().drawTreeviewPlusMinusBox(g, area, backgroundColour, isOpen(), isMouseOver);
}

void MyTreeViewItem::itemClicked(const juce::MouseEvent&)
{
    // Has to stay the last statement, as the item may no longer exist when it returns.
    choose();
}

} // namespace Ferrox
