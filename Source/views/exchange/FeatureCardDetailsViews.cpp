/*
 * Builds the popups that show a feature card's trace information or the contents of a pack. The
 * shared base constructor sets up labels, widgets and picture; each derived constructor then fills
 * the text and the heading and calls setSize last. That call triggers resized, which lays out all
 * children from the design units, so the text and the height units must be in place by then. The
 * two free functions create a popup and hand it over to be shown near the mouse.
 */
#include "views/exchange/FeatureCardDetailsViews.h"

#include "editor/DialogLookAndFeel.h"
#include "views/exchange/ItemDetailsViews.h"

namespace Ferrox
{

namespace
{
// Layout units across the popup: at the base width of 425 the scale is 425 / 850 = 0.5, so a unit
// is half a pixel.
constexpr float designWidth = 850.0f;
constexpr juce::uint32 lineColour = 0xff454545;

juce::String textOf(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}
} // namespace

// mDetailsHeightUnits is stored here, ahead of the derived constructors, because their setSize
// call already leads to resized, which reads it.
FeatureCardDetailsPopup::FeatureCardDetailsPopup(FeatureCardBase* openedFrom, MarivoMainComponent& main,
                                                 const DiscoverItemEntity& item, MarivoManager& manager,
                                                 int detailsHeightUnits)
    : AdvancedPopupMixin<FeatureCardBase>(main, manager, item)
    , mDetailsHeightUnits(detailsHeightUnits)
{
    // May be null; bookmark and download changes then stay within the popup.
    linkedCard = openedFrom;
    mCloseButton.onClick = [this] { closeView(); };

    styleDetailsEditor(mDetailsEditor);
    mDetailsEditor.setLineSpacing(1.25f);

    mHeadingLabel.setJustificationType(juce::Justification::centredLeft);
    if (mItem.preset.has_value())
    {
        mCreatorLabel.setText(textOf(mItem.preset->userName), juce::dontSendNotification);
        mNameLabel.setText(textOf(mItem.preset->name), juce::dontSendNotification);
    }
    mCreatorLabel.setColour(juce::Label::textColourId, getDialogTextColour());
    mNameLabel.setColour(juce::Label::textColourId, getDialogTextColour());

    addAndMakeVisible(mHeadingLabel);
    addAndMakeVisible(mCreatorLabel);
    addAndMakeVisible(mNameLabel);
    addAndMakeVisible(mDetailsEditor);
    addAndMakeVisible(mCloseButton);

    // The base class adds this widget hidden, so it has to be shown explicitly.
    mBookmarkWidget->setVisible(true);
    mBookmarkWidget->setEnabled(true);
    // The null test is needed for mFolderWidget, which the base class leaves empty.
    for (auto* hidden : { mAuditionWidget.get(), mFolderWidget.get() })
        if (hidden != nullptr)
        {
            hidden->setVisible(false);
            hidden->setEnabled(false);
        }

    // A focus change made by a mouse click closes the popup: its own buttons keep the focus where it is, so that
    // a bookmark or download click does not close the popup it is made in.
    for (juce::Component* button : { (juce::Component*)mBookmarkWidget.get(), (juce::Component*)mDownloadWidget.get(),
                                     (juce::Component*)&mCloseButton })
        button->setMouseClickGrabsKeyboardFocus(false);

    // Comes after the labels and widgets are set up; an item without a preset has no picture to
    // ask for.
    if (mItem.preset.has_value())
        setImage(mItem.preset->image, mItem.preset->imageUrl);
}

FeatureCardDetailsPopup::~FeatureCardDetailsPopup() = default;

void FeatureCardDetailsPopup::closeView()
{
    exitModalState(0);
}

void FeatureCardDetailsPopup::paint(juce::Graphics& g)
{
    paintPanel(g);
    paintDetailsHeader(*this, g, mNameLabel, detailsHeaderGapUnits, juce::Colour(lineColour));
}

void FeatureCardDetailsPopup::resized()
{
    // The scale follows the current width, so a popup made wider than its base width enlarges its
    // whole layout with it.
    layOutDetailsPopup({ mCloseButton, mCreatorLabel, mNameLabel, mHeadingLabel, *mBookmarkWidget, *mDownloadWidget,
                         mDetailsEditor, (float)mDetailsHeightUnits },
                       (float)getWidth() / designWidth);
}

FeatureCardTraceDetailsView::FeatureCardTraceDetailsView(FeatureCardBase* openedFrom, MarivoMainComponent& main,
                                                         const DiscoverItemEntity& item, MarivoManager& manager)
    : FeatureCardDetailsPopup(openedFrom, main, item, manager, 259)
{
    // Stays empty without a preset, which leads to the "No details available." heading below.
    juce::String text;
    if (mItem.preset.has_value())
        text = MarivoItemDetailsView::cleanInfoText(textOf(
            mManager.mPluginInterface->getProgramInfoText(mItem.preset->entityMetadata, mItem.preset->entityType)));
    mDetailsEditor.setText(text, true);
    mHeadingLabel.setText(text.isNotEmpty() ? "Trace Details:" : "No details available.", juce::dontSendNotification);
    // 35 units a line plus 313 for the rest, halved to pixels at the base width and cut to a whole
    // number: 3 lines give (105 + 313) * 0.5 = 209, no lines give 156. It uses the cleaned text,
    // so removed keys take up no height.
    setSize(baseWidth, (int)((MarivoItemDetailsView::countLines(text) * 35 + 313) * 0.5));
}

FeatureCardTraceDetailsView::~FeatureCardTraceDetailsView() = default;

FeatureCardTracePackDetailsView::FeatureCardTracePackDetailsView(FeatureCardBase* openedFrom, MarivoMainComponent& main,
                                                                 const DiscoverItemEntity& item, MarivoManager& manager)
    : FeatureCardDetailsPopup(openedFrom, main, item, manager, 350)
{
    // An item without a preset leaves the list empty, and the heading then reads "Pack Items
    // (0):".
    juce::StringArray names;
    if (mItem.preset.has_value())
        for (const auto& child : mItem.preset->childrenPresets)
            names.add(textOf(child.name));
    names.sort(true);
    mItemCount = names.size();
    mDetailsEditor.setText(names.joinIntoString("\n"), true);
    mDetailsEditor.setLineSpacing(1.25f);
    mHeadingLabel.setText("Pack Items (" + juce::String(mItemCount) + "):", juce::dontSendNotification);
    // Needs the final count, so it follows the filling of the list.
    setSize(baseWidth, TracePackDetailsView::baseHeightFor(mItemCount));
}

FeatureCardTracePackDetailsView::~FeatureCardTracePackDetailsView() = default;

FeatureCardTraceDetailsView* showFeatureCardTraceDetails(juce::Component* openedFrom, MarivoMainComponent& main,
                                                         const DiscoverItemEntity& item, MarivoManager& manager)
{
    // The cast gives null for a component that is not a feature card, and the popup then opens
    // without a card to update.
    return showPopupNearMouse(
        std::make_unique<FeatureCardTraceDetailsView>(dynamic_cast<FeatureCardBase*>(openedFrom), main, item, manager),
        main);
}

FeatureCardTracePackDetailsView* showFeatureCardTracePackDetails(juce::Component* openedFrom, MarivoMainComponent& main,
                                                                 const DiscoverItemEntity& item, MarivoManager& manager)
{
    return showPopupNearMouse(std::make_unique<FeatureCardTracePackDetailsView>(
                                  dynamic_cast<FeatureCardBase*>(openedFrom), main, item, manager),
                              main);
}

} // namespace Ferrox
