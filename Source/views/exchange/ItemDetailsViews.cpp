/*
 * Builds the two details popups of the exchange, one listing the contents of a pack and one
 * showing the information text of a single item. The base class styles and places the widgets;
 * each derived constructor then fills in its text and heading and ends with setSize(), which
 * starts the layout. Layout units are 850 to the popup's width, so the base width of 425 pixels
 * means a scale of 0.5.
 */
#include "views/exchange/ItemDetailsViews.h"

#include "editor/BrevantFonts.h"
#include "editor/DialogLookAndFeel.h"

namespace Ferrox
{

namespace
{
constexpr float designWidth = 850.0f;
const juce::Colour separatorColour(0xff454545);

} // namespace

ItemDetailsPopup::ItemDetailsPopup(MarivoItemBase* openedFrom, MarivoMainComponent& main, const MarivoEntity& entity,
                                   MarivoManager& manager)
    : AdvancedPopupMixin<MarivoItemBase>(entity, manager, main, true)
{
    mLinkedItem = openedFrom;
    mCloseButton.onClick = [this] { closeView(); };

    styleDetailsEditor(mDetailsEditor);

    mHeadingLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(mHeadingLabel);
    mAuthorLabel.setColour(juce::Label::textColourId, getDialogTextColour());
    mNameLabel.setColour(juce::Label::textColourId, getDialogTextColour());
    addAndMakeVisible(mDetailsEditor);
    addAndMakeVisible(mCloseButton);

    mAuditionButton.setEnabled(false);
    mAuditionButton.setVisible(false);

    // A focus change made by a mouse click closes the popup: its widgets keep the focus where it is, so that a
    // bookmark or download click does not close the popup it is made in.
    for (juce::Component* widget :
         { (juce::Component*)&mBookmarkButton, (juce::Component*)&mDownloadButton, (juce::Component*)&mCloseButton })
        widget->setMouseClickGrabsKeyboardFocus(false);
}

ItemDetailsPopup::~ItemDetailsPopup() = default;

void ItemDetailsPopup::closeView()
{
    exitModalState(0);
}

void ItemDetailsPopup::onActionFinished()
{
    closeView();
}

void ItemDetailsPopup::paint(juce::Graphics& g)
{
    // Each call paints over the one before, so the panel has to come first or it would cover the
    // rest.
    paintPanel(g);
    MarivoItemBase::paint(g);
    paintDetailsHeader(*this, g, mNameLabel, detailsHeaderGapUnits, separatorColour);
}

void ItemDetailsPopup::resized()
{
    const float x = (float)getWidth() / designWidth;
    // A zero width would give fonts and bounds without size, so the layout waits for the next
    // resize.
    if (x <= 0.0f)
        return;
    mDownloadsLabel.setFont(makeFont(getInterRegularTypeface(), 25.0f * x));
    layOutDetailsPopup({ mCloseButton, mAuthorLabel, mNameLabel, mHeadingLabel, mBookmarkButton, mDownloadButton,
                         mDetailsEditor, (float)getDetailsHeightUnits() },
                       x);
    mDownloadsLabel.setBounds({});
    mTracesLabel.setBounds({});
}

TracePackDetailsView::TracePackDetailsView(MarivoItemBase* openedFrom, MarivoMainComponent& main,
                                           const MarivoEntity& entity, MarivoManager& manager)
    : ItemDetailsPopup(openedFrom, main, entity, manager)
{
    if (mFolderButton != nullptr)
    {
        mFolderButton->setEnabled(false);
        mFolderButton->setVisible(false);
    }
    juce::StringArray names;
    for (const auto& child : mEntity.childrenPresets)
        names.add(juce::String(child.name));
    names.sort(true);
    mItemCount = (int)mEntity.childrenPresets.size();
    mDetailsEditor.setText(names.joinIntoString("\n"), true);
    mDetailsEditor.setLineSpacing(1.25f);
    mHeadingLabel.setText("Pack Items (" + juce::String(mItemCount) + "):", juce::dontSendNotification);
    // This belongs in the derived constructor: resized() calls getDetailsHeightUnits(), which is
    // pure virtual while the base class is being constructed.
    setSize(baseWidth, baseHeightFor(mItemCount));
}

int TracePackDetailsView::baseHeightFor(int numItems)
{
    // The factor 0.5 turns design units into base pixels. Four items give (140 + 313) * 0.5 = 226;
    // twelve are capped at 350 units and give 331.
    return (int)((double)(juce::jmin((int)(numItems * 35.0), 350) + 313) * 0.5);
}

MarivoItemDetailsView::MarivoItemDetailsView(MarivoItemBase* openedFrom, MarivoMainComponent& main,
                                             const MarivoEntity& entity, MarivoManager& manager)
    : ItemDetailsPopup(openedFrom, main, entity, manager)
{
    mDetailsEditor.setLineSpacing(1.25f);
    const auto text = cleanInfoText(
        juce::String(mManager.mPluginInterface->getProgramInfoText(mEntity.entityMetadata, mEntity.entityType)));
    mDetailsEditor.setText(text, true);
    mHeadingLabel.setText(text.isNotEmpty() ? "Trace Details:" : "No details available.", juce::dontSendNotification);
    // Uses the same formula as the pack popup but without its cap, so the height grows with every
    // line; an empty text gives 156.
    setSize(baseWidth, (int)((countLines(text) * 35 + 313) * 0.5));
}

juce::String MarivoItemDetailsView::cleanInfoText(const juce::String& text)
{
    auto ended = text;
    // The loop below needs a final line break: without one, indexOf() would return -1, end would
    // be 0 and start would never reach the end of the text.
    if (ended.isNotEmpty() && !ended.endsWith("\n"))
        ended << "\n";
    juce::String cleaned;
    int start = 0;
    while (start < ended.length())
    {
        // The line keeps its line break, so the test for ": \n" matches only at its end. "Type:
        // \nGain: 3" becomes "Gain: 3\n".
        const int end = ended.indexOf(start, "\n") + 1;
        const auto line = ended.substring(start, end);
        if (!line.contains(": \n"))
            cleaned << line;
        start = end;
    }
    return cleaned;
}

int MarivoItemDetailsView::countLines(const juce::String& text)
{
    if (text.isEmpty())
        return 0;
    // "a\nb\n" loses its last break and counts 1 + 1 = 2 lines; a lone "\n" counts as one.
    const auto body = text.endsWith("\n") ? text.dropLastCharacters(1) : text;
    int breaks = 0;
    for (auto c : body)
        breaks += c == '\n' ? 1 : 0;
    return breaks + 1;
}

TracePackDetailsView* showTracePackDetails(juce::Component* openedFrom, const MarivoEntity& entity,
                                           MarivoMainComponent& main, MarivoManager& manager)
{
    // The cast gives null when openedFrom is null or not a MarivoItemBase, and the popup then has
    // no linked item.
    return showPopupNearMouse(
        std::make_unique<TracePackDetailsView>(dynamic_cast<MarivoItemBase*>(openedFrom), main, entity, manager), main);
}

MarivoItemDetailsView* showMarivoItemDetails(juce::Component* openedFrom, const MarivoEntity& entity,
                                             MarivoMainComponent& main, MarivoManager& manager)
{
    return showPopupNearMouse(
        std::make_unique<MarivoItemDetailsView>(dynamic_cast<MarivoItemBase*>(openedFrom), main, entity, manager),
        main);
}

} // namespace Ferrox
