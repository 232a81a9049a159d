/*
 * Converts Markdown to a small markup and shows that markup as styled, wrapped text in a vertical
 * scroller. The setters for text, font, margin and colours store their value and call relayout(),
 * which splits the markup into blocks, turns each block's inline marks into attributed text and
 * stacks the finished layouts in the content component. Painting then just draws those stored
 * layouts, so a change to anything that affects them has to go through relayout().
 */
#include "editor/BarelyMLDisplay.h"

namespace
{
enum class BlockKind
{
    paragraph,
    heading1,
    heading2,
    heading3,
    bullet,
    numbered
};

struct Block
{
    BlockKind kind = BlockKind::paragraph;
    juce::String text;   // markup of the block's lines, joined with spaces
    juce::String prefix; // "•" or "3."
};

float headingScale(BlockKind kind)
{
    switch (kind)
    {
        case BlockKind::heading1:
            return 1.6f;
        case BlockKind::heading2:
            return 1.3f;
        case BlockKind::heading3:
            return 1.15f;
        default:
            return 1.0f;
    }
}

// Works line by line. A heading, bullet or numbered line makes a block of its own; a plain line
// directly after paragraph text joins it, so the lines "a" and "b" become "a b".
std::vector<Block> parseBlocks(const juce::String& markup)
{
    std::vector<Block> blocks;
    bool inParagraph = false;
    for (const auto& rawLine : juce::StringArray::fromLines(markup))
    {
        const auto line = rawLine.trimEnd();
        const auto trimmed = line.trimStart();
        if (trimmed.isEmpty())
        {
            // An empty line adds no block; it just keeps the next plain line from joining the
            // paragraph before it.
            inParagraph = false;
            continue;
        }
        Block block;
        // Markers need the space after them, so "#tag" stays paragraph text. A number may have one
        // to three digits: "12. Text" has its dot at index 2 and gives the prefix "12." and the
        // text "Text", while "1234. Text" is a paragraph.
        if (trimmed.startsWith("### "))
            block = { BlockKind::heading3, trimmed.substring(4).trim(), {} };
        else if (trimmed.startsWith("## "))
            block = { BlockKind::heading2, trimmed.substring(3).trim(), {} };
        else if (trimmed.startsWith("# "))
            block = { BlockKind::heading1, trimmed.substring(2).trim(), {} };
        else if (trimmed.startsWith("- ") || trimmed.startsWith("* "))
            block = { BlockKind::bullet, trimmed.substring(2).trim(), juce::String::charToString(0x2022) };
        else if (const int dot = trimmed.indexOfChar('.'); dot > 0 && dot < 4 &&
                                                           trimmed.substring(0, dot).containsOnly("0123456789") &&
                                                           trimmed.substring(dot + 1).startsWithChar(' '))
            block = { BlockKind::numbered, trimmed.substring(dot + 2).trim(), trimmed.substring(0, dot + 1) };
        else if (inParagraph && !blocks.empty() && blocks.back().kind == BlockKind::paragraph)
        {
            blocks.back().text << " " << trimmed;
            continue;
        }
        else
            block = { BlockKind::paragraph, trimmed, {} };
        // Cleared by headings and list items, so a plain line after one starts a new paragraph
        // instead of continuing the item.
        inParagraph = block.kind == BlockKind::paragraph;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

/** Appends the inline markup of one block: bold, italics and named colours. */
void appendInline(juce::AttributedString& out, const juce::String& text, const juce::Font& baseFont,
                  juce::Colour defaultColour, const std::map<juce::String, juce::Colour>& colours, bool baseBold,
                  juce::String& plain)
{
    bool bold = baseBold;
    bool italic = false;
    // The bottom entry is the default colour and is not popped, so back() is valid even with
    // surplus closing tags.
    std::vector<juce::Colour> colourStack { defaultColour };
    juce::String run;
    // Emits the collected characters in the style now in force. It has to run before a marker
    // changes bold, italic or colour, or the text before the marker would take the new style.
    const auto flush = [&]
    {
        if (run.isEmpty())
            return;
        int style = juce::Font::plain;
        if (bold)
            style |= juce::Font::bold;
        if (italic)
            style |= juce::Font::italic;
        out.append(run, baseFont.withStyle(style), colourStack.back());
        plain << run;
        run.clear();
    };
    for (int i = 0; i < text.length();)
    {
        const auto rest = text.substring(i);
        // Tested before the single star, which would otherwise read "**" as two italic switches.
        if (rest.startsWith("**"))
        {
            flush();
            // In a heading baseBold keeps this true, so "**" cannot switch the heading's bold off.
            bold = !bold || baseBold;
            i += 2;
        }
        else if (rest.startsWithChar('*'))
        {
            flush();
            italic = !italic;
            i += 1;
        }
        else if (rest.startsWith("{color:") && rest.containsChar('}'))
        {
            flush();
            const auto name = rest.substring(7, rest.indexOfChar('}'));
            const auto found = colours.find(name);
            // An unknown name pushes the current colour again, so its closing tag removes that
            // entry and not an outer colour.
            colourStack.push_back(found != colours.end() ? found->second : colourStack.back());
            i += rest.indexOfChar('}') + 1;
        }
        else if (rest.startsWith("{/color}"))
        {
            flush();
            if (colourStack.size() > 1)
                colourStack.pop_back();
            i += 8;
        }
        else
        {
            run << text[i];
            ++i;
        }
    }
    // Text after the last marker is still waiting in the run. A style left open simply lasts to
    // the end of the block.
    flush();
}

// Brackets are dropped where the whole pattern is present: "[a](b)" gives "a", while "[a] b" is
// copied character by character.
juce::String replaceMarkdownLinks(const juce::String& text)
{
    // "[label](target)" and "![alt](source)" keep only their label; the target is dropped.
    juce::String out;
    for (int i = 0; i < text.length();)
    {
        const bool image = text[i] == '!' && i + 1 < text.length() && text[i + 1] == '[';
        const int open = image ? i + 1 : i;
        if (text[open] == '[')
        {
            const int close = text.indexOfChar(open, ']');
            if (close > open && close + 1 < text.length() && text[close + 1] == '(')
            {
                const int end = text.indexOfChar(close, ')');
                if (end > close)
                {
                    out << text.substring(open + 1, close);
                    i = end + 1;
                    continue;
                }
            }
        }
        out << text[i];
        ++i;
    }
    return out;
}

juce::String removeHtmlTags(const juce::String& text)
{
    juce::String out;
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == '<')
        {
            const int end = text.indexOfChar(i, '>');
            // A tag needs a letter, "/" or "!" after "<", so "a < b > c" is kept while "<b>x</b>"
            // gives "x". Since end lies beyond i, index i + 1 exists.
            if (end > i &&
                (juce::CharacterFunctions::isLetter(text[i + 1]) || text[i + 1] == '/' || text[i + 1] == '!'))
            {
                i = end;
                continue;
            }
        }
        out << text[i];
    }
    return out;
}

juce::String replacePairs(juce::String text, const juce::String& marker, const juce::String& replacement)
{
    // Word-bounded underscore emphasis only, so snake_case names stay as they are.
    juce::String out;
    bool open = false;
    for (int i = 0; i < text.length();)
    {
        if (text.substring(i).startsWith(marker))
        {
            // Both ends of the text count as spaces, so a marker there can open or close.
            const juce::juce_wchar before = i > 0 ? text[i - 1] : ' ';
            const int after = i + marker.length();
            const juce::juce_wchar next = after < text.length() ? text[after] : ' ';
            // In "_snake_case_" the first underscore opens, the middle one cannot close because a
            // letter follows, and the last one closes: with "*" as replacement the result is
            // "*snake_case*".
            const bool canOpen = !open && !juce::CharacterFunctions::isLetterOrDigit(before) && next != ' ';
            const bool canClose = open && before != ' ' && !juce::CharacterFunctions::isLetterOrDigit(next);
            if (canOpen || canClose)
            {
                out << replacement;
                open = !open;
                i = after;
                continue;
            }
        }
        out << text[i];
        ++i;
    }
    return out;
}
} // namespace

//======================================================================================================================
class BarelyMLDisplay::Content : public juce::Component
{
public:
    // One block ready to draw. The layout holds the styled text, while the prefix is drawn
    // separately to its left in the block's font.
    struct Laid
    {
        juce::TextLayout layout;
        juce::String prefix;
        juce::String plain;
        juce::Font font { juce::FontOptions(14.0f) };
        float top = 0.0f;
        float indent = 0.0f;
    };

    void paint(juce::Graphics& g) override
    {
        for (const auto& item : laid)
        {
            if (item.prefix.isNotEmpty())
            {
                g.setColour(prefixColour);
                g.setFont(item.font);
                // The y argument is the text baseline, hence the added ascent. With a 14 px font
                // and margin 20 the prefix starts at 20 + 22.4 - 16.8 = 25.6, rounded to 26, and
                // the text at 42.4.
                g.drawSingleLineText(item.prefix, juce::roundToInt(margin + item.indent - item.font.getHeight() * 1.2f),
                                     juce::roundToInt(item.top + item.font.getAscent()));
            }
            item.layout.draw(
                g, { (float)margin + item.indent, item.top, item.layout.getWidth(), item.layout.getHeight() });
        }
    }

    std::vector<Laid> laid;
    juce::Colour prefixColour;
    int margin = 20;
};

BarelyMLDisplay::BarelyMLDisplay()
    : content(std::make_unique<Content>())
{
    colours["default"] = juce::Colours::white;
    // The false argument leaves ownership with the unique_ptr; the viewport must not delete the
    // content as well.
    viewport.setViewedComponent(content.get(), false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
}

BarelyMLDisplay::~BarelyMLDisplay()
{
    // The content member is declared after the viewport and so destroyed before it; detaching
    // first keeps the viewport from showing a component that is going away.
    viewport.setViewedComponent(nullptr, false);
}

juce::String BarelyMLDisplay::convertMarkdownToMarkup(const juce::String& markdown)
{
    juce::StringArray lines;
    bool inFence = false;
    for (auto line : juce::StringArray::fromLines(markdown))
    {
        // The fence line itself is dropped, together with a language name after the backticks.
        if (line.trimStart().startsWith("```"))
        {
            inFence = !inFence;
            continue;
        }
        line = removeHtmlTags(replaceMarkdownLinks(line));
        // Lines inside a fence skip these steps, so their underscores, "+ " and "####" stay as
        // written; links and tags were already reduced above.
        if (!inFence)
        {
            // Double underscores go first, because the single-underscore pass would take them
            // apart.
            line = replacePairs(line, "__", "**");
            line = replacePairs(line, "_", "*");
            const auto trimmed = line.trimStart();
            // The markup has three heading levels, so deeper ones are lowered to the third: "#####
            // x" becomes "### x".
            if (trimmed.startsWith("+ "))
                line = "- " + trimmed.substring(2);
            else if (trimmed.startsWith("####"))
                line = "### " + trimmed.trimCharactersAtStart("#").trimStart();
        }
        lines.add(line);
    }
    return lines.joinIntoString("\n");
}

juce::Colour BarelyMLDisplay::parseColour(const juce::String& text)
{
    auto hex = text.trim().trimCharactersAtStart("#");
    // The hex conversion reports no failure, so other characters have to be caught here.
    if (!hex.containsOnly("0123456789abcdefABCDEF"))
        return juce::Colours::white;
    // Doubles each digit, "1af" to "11aaff", and lets the six-digit case below finish the work.
    if (hex.length() == 3)
        hex = juce::String::charToString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    if (hex.length() == 6)
        return juce::Colour((juce::uint32)(0xff000000u | (juce::uint32)hex.getHexValue32()));
    if (hex.length() == 8)
        return juce::Colour((juce::uint32)hex.getHexValue32());
    return juce::Colours::white;
}

void BarelyMLDisplay::setMarkupString(const juce::String& newMarkup)
{
    markup = newMarkup;
    relayout();
}

void BarelyMLDisplay::setFont(const juce::Font& newFont)
{
    font = newFont;
    relayout();
}

void BarelyMLDisplay::setBackgroundColour(juce::Colour colour)
{
    background = colour;
    repaint();
}

void BarelyMLDisplay::setMargin(int pixels)
{
    margin = juce::jmax(0, pixels);
    relayout();
}

void BarelyMLDisplay::setColours(std::map<juce::String, juce::Colour> newColours)
{
    colours = std::move(newColours);
    relayout();
}

juce::StringArray BarelyMLDisplay::getBlockTexts() const
{
    juce::StringArray texts;
    // These are the characters flush() emitted, so markers, colour tags and list prefixes are not
    // part of them.
    for (const auto& item : content->laid)
        texts.add(item.plain);
    return texts;
}

void BarelyMLDisplay::paint(juce::Graphics& g)
{
    g.fillAll(background);
}

void BarelyMLDisplay::resized()
{
    viewport.setBounds(getLocalBounds());
    relayout();
}

// Rebuilds the whole list of layouts from the stored markup and ends by sizing the content, which
// sets the scroll range.
void BarelyMLDisplay::relayout()
{
    // count() is asked first because operator[] would insert a missing "default" as a transparent
    // colour.
    const auto defaultColour = colours.count("default") != 0 ? colours["default"] : juce::Colours::white;
    const int width = juce::jmax(1, viewport.getMaximumVisibleWidth());
    content->laid.clear();
    content->margin = margin;
    content->prefixColour = defaultColour;

    float y = (float)margin;
    const float listIndent = font.getHeight() * 1.6f;
    for (const auto& block : parseBlocks(markup))
    {
        const bool heading =
            block.kind == BlockKind::heading1 || block.kind == BlockKind::heading2 || block.kind == BlockKind::heading3;
        const bool listItem = block.kind == BlockKind::bullet || block.kind == BlockKind::numbered;
        Content::Laid item;
        item.font = font.withHeight(font.getHeight() * headingScale(block.kind));
        item.prefix = block.prefix;
        item.indent = listItem ? listIndent : 0.0f;
        juce::AttributedString text;
        text.setWordWrap(juce::AttributedString::byWord);
        appendInline(text, block.text, item.font, defaultColour, colours, heading, item.plain);
        // A 400 px wide view with margin 20 leaves 360 px for a paragraph and, with a 14 px font,
        // 337.6 px for a list item. The lower limit of 1 keeps the width positive in a very narrow
        // view.
        item.layout.createLayout(text, juce::jmax(1.0f, (float)(width - 2 * margin) - item.indent));
        item.top = y;
        // Gaps follow the base font and not the heading's: at 14 px, 4.2 px after a list item and
        // 9.8 px after other blocks.
        y += item.layout.getHeight() + font.getHeight() * (listItem ? 0.3f : 0.7f);
        content->laid.push_back(std::move(item));
    }
    content->setSize(width, juce::roundToInt(y + (float)margin));
    // New text can come out at the old size, in which case setSize() triggers no repaint.
    content->repaint();
}
