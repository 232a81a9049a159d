#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

/** A small markup display: formatted text laid out with juce::TextLayout in a scrolling viewport.

    Markup, one block per line group:
    - "# ", "## ", "### " start headings (1.6, 1.3 and 1.15 × the font height, bold);
    - "- " or "* " start bullet items, "1. " numbered items; an empty line ends a paragraph;
    - "**bold**", "*italic*" inside a line; "{color:name}text{/color}" colours text with a named colour
      (setColours; "default" is the text colour). A name that is not in the map keeps the current colour.
    Text is only styled: nothing in it is followed, opened or loaded. @messageThread */
class BarelyMLDisplay : public juce::Component
{
public:
    BarelyMLDisplay();
    ~BarelyMLDisplay() override;

    /** Markdown to this display's markup: links and images keep their text only, "__x__" and "_x_" become bold
        and italics, "+ " items become bullets, HTML tags and code fences are removed. */
    [[nodiscard]] static juce::String convertMarkdownToMarkup(const juce::String& markdown);

    /** A colour text as "#RGB", "#RRGGBB" or "#AARRGGBB"; opaque white for anything else. */
    [[nodiscard]] static juce::Colour parseColour(const juce::String& text);

    void setMarkupString(const juce::String& markup);
    [[nodiscard]] const juce::String& getMarkupString() const noexcept { return markup; }

    void setFont(const juce::Font& font);
    void setBackgroundColour(juce::Colour colour);
    /** Space around the text, pixels (20 by default). */
    void setMargin(int pixels);
    [[nodiscard]] int getMargin() const noexcept { return margin; }
    /** Named colours of the markup; "default" colours all plain text. */
    void setColours(std::map<juce::String, juce::Colour> colours);

    [[nodiscard]] juce::Viewport& getViewport() noexcept { return viewport; }

    /** The laid-out blocks' plain texts, in order (for tests and accessibility). */
    [[nodiscard]] juce::StringArray getBlockTexts() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class Content;
    void relayout();

    juce::String markup;
    juce::Font font { juce::FontOptions(14.0f) };
    juce::Colour background { juce::Colours::transparentBlack };
    int margin = 20;
    std::map<juce::String, juce::Colour> colours;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
};
