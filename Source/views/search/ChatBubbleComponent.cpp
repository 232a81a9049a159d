/*
 * Turns one message string into styled text, measures it, and paints it on a rounded background
 * with optional rows of labels on top. updateLayout() strips the asterisk markers, applies the
 * fonts at the current scale and derives the bubble width; resized() reruns it, places the rows,
 * widens the bubble to fit them and sets the height. paint() only draws that stored result, so a
 * change of text, font or scale must pass through updateLayout() first. Name and pack lists run
 * parallel to the label vectors: index i means the same row in all four.
 */
#include "views/search/ChatBubbleComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/InterfaceConstants.h"

namespace Ferrox
{
namespace
{
constexpr float rowFontHeight = 16.0f;

/** The source text without the bold markers, and the bold runs as (start, length) in characters of it. */
struct BoldScan
{
    juce::String plain;
    std::vector<juce::Range<int>> boldRuns;
};

// Single pass that copies characters to the plain text and drops each closed pair of markers. For
// "a **bc** d" the opening pair is at 2 and the closing one at 6, so the plain text is "a bc d"
// and the run covers 2 up to, but not including, 4.
BoldScan scanBoldRuns(const juce::String& source)
{
    BoldScan scan;
    const int length = source.length();
    juce::String plain;
    int plainLength = 0;
    int i = 0;
    while (i < length)
    {
        // An opening pair counts only with at least two more characters after it. A pair that is
        // never closed falls through to the plain copy below, so its asterisks stay visible.
        if (source[i] == '*' && i + 1 < length && source[i + 1] == '*' && i + 3 < length)
        {
            const int j = source.indexOf(i + 2, "**");
            if (j >= 0)
            {
                const auto run = source.substring(i + 2, j);
                // Positions are counted in the plain text, not in the source, because the fonts
                // are applied after the markers are gone. "****" gives an empty run, which
                // updateLayout() skips.
                scan.boldRuns.emplace_back(plainLength, plainLength + (j - i - 2));
                plain += run;
                plainLength += j - i - 2;
                i = j + 2;
                continue;
            }
        }
        plain += juce::String::charToString(source[i]);
        ++plainLength;
        ++i;
    }
    scan.plain = plain;
    return scan;
}

juce::String shownName(const juce::String& name)
{
    // A 26-character name becomes 20 characters plus the dots, 23 in all; one of 21 to 25
    // characters is shown whole.
    return name.length() > ChatBubbleComponent::maxShownNameChars ? name.substring(0, 20) + "..." : name;
}

float textWidth(const juce::Typeface::Ptr& typeface, const juce::String& text)
{
    // Measured at the unscaled font height, so the result is in base units whatever the current
    // scale.
    return juce::GlyphArrangement::getStringWidth(makeFont(typeface, rowFontHeight), text);
}
} // namespace

ChatBubbleComponent::ChatBubbleComponent(MarivoPluginInterface::PluginProcessorInterface& processorToUse,
                                         const juce::String& messageText, MessageType messageType,
                                         const juce::StringArray* names, const juce::StringArray* packs,
                                         bool withHeader)
    : processor(processorToUse)
    , text(messageText)
    , type(messageType)
    , showHeader(withHeader)
{
    updateLayout();
    // A pack list shorter than the name list is accepted: the rows without a pack get an empty
    // one.
    if (names != nullptr && packs != nullptr && !names->isEmpty())
        for (int i = 0; i < names->size(); ++i)
            addRow(i, (*names)[i], i < packs->size() ? (*packs)[i] : juce::String());
    setBaseSize(500, 30);
}

ChatBubbleComponent::~ChatBubbleComponent() = default;

void ChatBubbleComponent::addRow(int index, const juce::String& name, const juce::String& pack)
{
    // The full name is kept here because the label may hold a shortened one, and the click handler
    // needs the full one to find the preset. The index must equal the position in both arrays.
    presetNames.add(name);
    packNames.add(pack);

    auto nameLabel = std::make_unique<ClickableLabel>(14.0f);
    nameLabel->setText(shownName(name), juce::dontSendNotification);
    nameLabel->setFontAndHeightProportion(makeFont(getInterSemiBoldTypeface(), rowFontHeight),
                                          ClickableLabel::fontHeightProportion);
    nameLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    nameLabel->setJustificationType(juce::Justification::centredLeft);

    auto packLabel = std::make_unique<AutoResizableLabel>();
    packLabel->setText("by " + pack, juce::dontSendNotification);
    packLabel->setFontAndHeightProportion(makeFont(getInterRegularTypeface(), rowFontHeight),
                                          ClickableLabel::fontHeightProportion);
    packLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    packLabel->setJustificationType(juce::Justification::centredLeft);

    nameLabel->setComponentID(juce::String(index));
    packLabel->setComponentID(juce::String(index));
    // The suggestion names are only lookup keys: the processor loads nothing for an unknown pack or preset.
    nameLabel->onClick = [this, index]
    {
        if (index < presetNames.size() && index < packNames.size())
            processor.selectPackPreset(packNames[index].toStdString(), presetNames[index].toStdString(), 1);
    };
    addAndMakeVisible(*nameLabel);
    addAndMakeVisible(*packLabel);
    nameLabels.push_back(std::move(nameLabel));
    packLabels.push_back(std::move(packLabel));
}

void ChatBubbleComponent::updateLayout()
{
    const auto s = (float)getScale();
    attributedText.clear();
    // The name line is added before the scan so that the bold positions already count its five
    // characters: "Wren\n**Hi**" gives a run from 5 to 7.
    const auto source = type == MessageType::assistant && showHeader ? "Wren\n" + text : text;
    const auto scan = scanBoldRuns(source);
    const auto plain = scan.plain.trimEnd();
    const int n = plain.length();

    attributedText.setText(plain);
    const auto regular = makeFont(getInterRegularTypeface(), 16.0f * s);
    const auto bold = makeFont(getInterBoldTypeface(), 16.0f * s);
    attributedText.setFont(regular);
    if (type == MessageType::assistant && showHeader)
        attributedText.setFont({ 0, juce::jmin(4, n) }, bold);
    for (const auto& run : scan.boldRuns)
    {
        // Trimming the end can leave a run reaching past the text. "**Hi **" scans as 0 to 3, but
        // the trimmed text has two characters, so the run is cut to 0 to 2.
        const juce::Range<int> clipped(juce::jmin(run.getStart(), n), juce::jmin(run.getEnd(), n));
        if (!clipped.isEmpty())
            attributedText.setFont(clipped, bold);
    }
    attributedText.setJustification(juce::Justification::left);
    attributedText.setWordWrap(juce::AttributedString::byWord);
    attributedText.setColour(juce::Colours::white);
    attributedText.setLineSpacing(3.0f * s);

    layout.createLayout(attributedText, 275.0f * s);
    // Adds 12 base units of padding at each side, the same inset at which paint() starts the text.
    bubbleWidth = layout.getWidth() + 24.0f * s;
}

void ChatBubbleComponent::resized()
{
    // Also resets bubbleWidth to the width of the text alone; the loop below only ever raises it,
    // so without this the bubble could not become narrower again.
    updateLayout();
    const auto s = getScale();
    for (size_t i = 0; i < nameLabels.size(); ++i)
    {
        auto& nameLabel = *nameLabels[i];
        auto& packLabel = *packLabels[i];
        // Rows are centred at 15, 34, 53 and so on in base units, to sit on the bullet lines of
        // the text. The step of 19 is the 16-unit font plus the 3-unit line spacing, and 15 is the
        // 7-unit top inset plus half a line; change them together.
        const int rowCentreY = (int)(((double)i * 19.0 + 15.0) * s);

        const int w1 = (int)(textWidth(getInterBoldTypeface(), nameLabel.getText()) + 14.0f);
        setChildBounds(nameLabel, 20, 0, w1, 29);
        nameLabel.setCentrePosition(nameLabel.getBounds().getCentreX(), rowCentreY);

        const int w2 = (int)(textWidth(getInterRegularTypeface(), packLabel.getText()) + 16.0f);
        setChildBounds(packLabel, w1 + 7, 0, w2, 29);
        packLabel.setCentrePosition(packLabel.getBounds().getCentreX(), rowCentreY);
        bubbleWidth = juce::jmax(bubbleWidth, (float)packLabel.getRight());
    }
    // The layout height is in pixels and goes back to base units before 7 units are added above
    // and below: 60 pixels at scale 2 give 30 + 14 = 44.
    setBaseSize(500, (int)(layout.getHeight() / (float)s + 14.0f));
}

void ChatBubbleComponent::paint(juce::Graphics& g)
{
    const auto s = (float)getScale();
    g.setColour(type == MessageType::user ? InterfaceConstants::ChatBubbleBlueColour
                                          : InterfaceConstants::ChatBubbleDarkColour);
    // The component stays 500 base units wide; only bubbleWidth of it is filled.
    g.fillRoundedRectangle(0.0f, 0.0f, bubbleWidth, (float)getHeight(), 16.0f * s);
    layout.draw(g, { 12.0f * s, 7.0f * s, bubbleWidth, (float)getHeight() - 14.0f * s });
}

} // namespace Ferrox
