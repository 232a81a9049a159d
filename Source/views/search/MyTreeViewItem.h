#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Ferrox
{

class GlobalSearchComponent;

/** One entry of the quick search's results tree: the hidden root, a section header, a result row, a sub-row or
    a "Show N more" row. Its unique name is title + "@" + tag. @messageThread */
class MyTreeViewItem : public juce::TreeViewItem
{
public:
    enum Kind
    {
        root = 0,
        sectionHeader = 1,
        resultRow = 2,
        subRow = 3,
        showMore = 4
    };

    MyTreeViewItem(int kind, std::string title, std::string tag, std::function<void()> action,
                   GlobalSearchComponent* owner, juce::Colour highlight, juce::Colour selection, juce::Colour primary,
                   juce::Colour secondary, double score);

    /** The insertion order among siblings: the higher score first, equal scores by juce::String::compare of the
        unique names. */
    struct Order
    {
        static int compareElements(juce::TreeViewItem* first, juce::TreeViewItem* second);
    };

    [[nodiscard]] int getKind() const noexcept { return kind; }
    [[nodiscard]] const std::string& getTitle() const noexcept { return title; }
    [[nodiscard]] const std::string& getTag() const noexcept { return tag; }
    [[nodiscard]] double getScore() const noexcept { return score; }
    void setScore(double newScore) noexcept { score = newScore; }
    [[nodiscard]] bool hasAction() const noexcept { return static_cast<bool>(action); }

    /** The text as drawn: headers upper-cased with two spaces between title and tag, other kinds title, two
        spaces and tag. */
    [[nodiscard]] juce::String getDisplayText() const;

    /** What a click does (also Return in the tree): a show-more row posts the expansion of its group and removes
        itself; a row with an action closes the results and runs it; any other row that can have sub-rows opens
        or closes. */
    void choose();

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override { return true; }
    void paintItem(juce::Graphics&, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent&) override;

private:
    [[nodiscard]] double getOwnerScale() const;

    int kind;
    std::string title;
    std::string tag;
    std::function<void()> action;
    GlobalSearchComponent* owner;
    double score;
    juce::Colour highlightColour;
    juce::Colour selectionColour;
    juce::Colour primaryColour;
    juce::Colour secondaryColour;
};

} // namespace Ferrox
