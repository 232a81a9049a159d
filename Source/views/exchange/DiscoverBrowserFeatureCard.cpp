/*
 * Shows one discover item as a clickable card with image, title, creator, kind and age. The
 * constructor sorts the item into one of three kinds, and that kind decides the buttons, the text
 * and what a click opens, so it must be set before the widgets and labels are filled. Two
 * listeners take the mouse: the card's own records hover and press for painting and opens the card
 * on release, while the creator label's opens the user's profile. Expansions are tied to installed
 * packs by name only, looked up again whenever one is needed.
 */
#include "views/exchange/DiscoverBrowserFeatureCard.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"
#include "editor/ChildAlerts.h"
#include "editor/EditorHost.h"
#include "editor/ExchangeLookAndFeels.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/FeatureCardDetailsViews.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ProfileCard.h"
#include "views/exchange/ScaledRectangle.h"

#include <cstdio>

namespace Ferrox
{

namespace
{
// Reads the bytes as UTF-8, so names with accents or other scripts show correctly; text after a
// zero byte is dropped.
juce::String textOf(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

/** Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12). */
constexpr long long civilDayNumber(long long year, unsigned month, unsigned day)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // therefore belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era
    // 369, day of year 306 and day of era 135080, and so 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to land in the era
    // below: year -1 gives era -1.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = (unsigned)(year - era * 400);
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31
    // for April, 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + (long long)dayOfEra - 719468;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}
} // namespace

// Returns the difference in calendar days as text, or an empty string for a date that cannot be
// read, which keeps that case apart from "0". The time of day is checked but not counted: a
// release at 2024-02-28T23:00:00 seen at any hour of 2024-03-01 gives 2. A release still to come
// gives a negative number.
juce::String computeDaysSinceRelease(const std::string& releaseDate, juce::Time now)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n is not counted in the return value, so six fields make a full match. Whatever follows the
    // seconds, such as a fraction or a zone, is ignored.
    if (std::sscanf(releaseDate.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        consumed == 0)
        return {};
    // The order matters: daysInMonth may be called only after the month has passed its own test. A
    // second of 60 is accepted, as a leap second has it.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return {};
    // juce::Time counts months from 0, hence the + 1.
    const auto today = civilDayNumber(now.getYear(), (unsigned)now.getMonth() + 1, (unsigned)now.getDayOfMonth());
    return juce::String(today - civilDayNumber(year, (unsigned)month, (unsigned)day));
}

DiscoverBrowserFeatureCard::DiscoverBrowserFeatureCard(MarivoManager& manager, MarivoMainComponent& main,
                                                       DiscoverItemEntity item, PresetListBrowserInterface& browser)
    : FeatureCardBase(main, manager, item)
    , mMain(&main)
    , mBrowser(&browser)
{
    setSize(baseWidth, baseHeight);
    // False leaves out the events of child components, so a click on a button or on the creator
    // label does not open the card as well.
    addMouseListener(&mCardListener, false);
    mCreatorNameLabel.addMouseListener(&mLabelListener, false);

    // Only the label gets the shortened title. mItem.title stays whole, because findArtistPack
    // compares it with the full pack names.
    mTitleLabel.setText(textOf(ProfileCard::shortenName(mItem.title, maxTitleBytes)), juce::dontSendNotification);

    if (mItem.itemType == DiscoverItemType::downloadablePack)
        mKind = CardKind::expansion;
    else
        mKind = isTracePack() ? CardKind::pack : CardKind::trace;
    if (mKind == CardKind::expansion)
        initializeExpansionWidgets();
    else
        initializeExchangeWidgets();

    // The creator is the preset's user, or else the first info text of the installed pack with the
    // item's title; with neither the label stays empty.
    std::string creator;
    if (mItem.preset.has_value())
        creator = mItem.preset->userName;
    else if (const auto pack = findArtistPack(mItem.title))
        creator = (*pack)->getInfoText1();
    mCreatorNameLabel.setText(textOf(creator), juce::dontSendNotification);
    mKindAndDateLabel.setText(makeKindAndDateText(mKind, mItem), juce::dontSendNotification);

    mTitleLabel.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    mCreatorNameLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.5f));
    mKindAndDateLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.5f));

    setImage(mItem.image, mItem.imageUrl);

    // The title and the date let clicks through to the card, while the creator label keeps its own
    // for the profile.
    mTitleLabel.setInterceptsMouseClicks(false, false);
    mKindAndDateLabel.setInterceptsMouseClicks(false, false);
    mCreatorNameLabel.setInterceptsMouseClicks(true, false);
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(mCreatorNameLabel);
    addAndMakeVisible(mKindAndDateLabel);
    // The layout calls made so far came before the creator's name was set, and the width of its
    // label depends on that text.
    resized();
}

// The listeners are detached while they still exist, so neither the label nor the card is left
// with a pointer to a destroyed one.
DiscoverBrowserFeatureCard::~DiscoverBrowserFeatureCard()
{
    mCreatorNameLabel.removeMouseListener(&mLabelListener);
    removeMouseListener(&mCardListener);
}

void DiscoverBrowserFeatureCard::initializeExchangeWidgets()
{
    mFolderWidget = std::make_shared<ExchangeWidget>(CustomImageCache::getImage("MV_Folder_Icon_Filmstrip.png"), false,
                                                     false, "Folder");
    addAndMakeVisible(*mFolderWidget);
    mBookmarkWidget->setVisible(false);

    mFolderWidget->setVisible(mKind == CardKind::pack);
    // The order of mLaidOutWidgets sets the place on the card: the first entry sits at the right
    // and the second to its left. Here the download button comes first, followed by the audition
    // button for a trace that supports it or the folder button for a pack.
    mLaidOutWidgets.push_back(mDownloadWidget);
    if (mKind == CardKind::trace && mItem.preset.has_value() &&
        mManager.mPluginInterface->isAuditionSupported(mItem.preset->entityType) && !isTracePack())
    {
        mAuditionWidget->setVisible(true);
        mLaidOutWidgets.push_back(mAuditionWidget);
    }
    if (mKind == CardKind::pack)
    {
        // The folder button acts as a plain push button and must not keep a toggled state after
        // the details view opens.
        mFolderWidget->setClickingTogglesState(false);
        mFolderWidget->onClick = [this] { showFeatureCardTracePackDetails(this, *mMain, mItem, mManager); };
        mLaidOutWidgets.push_back(mFolderWidget);
    }
    resized();
}

void DiscoverBrowserFeatureCard::initializeExpansionWidgets()
{
    mFolderWidget = std::make_shared<ExchangeWidget>(CustomImageCache::getImage("MV_Folder_Icon_Filmstrip.png"), false,
                                                     false, "Folder");
    addAndMakeVisible(*mFolderWidget);
    mBookmarkWidget->setVisible(false);
    mDownloadWidget->setVisible(false);

    mFolderWidget->setClickingTogglesState(false);
    mFolderWidget->onClick = [this]
    {
        // The pack is looked up at the click instead of being kept, so the button does nothing
        // when no pack has that name at the time.
        if (const auto pack = findArtistPack(mItem.title))
            showArtistPackDetails(this, *mMain, mManager, *mBrowser, **pack);
    };
    mLaidOutWidgets.push_back(mFolderWidget);
    resized();
}

// Returns the first pack whose name matches exactly. Null entries are skipped, so a found value
// can be dereferenced without a further test.
std::optional<ArtistPackInterface*> DiscoverBrowserFeatureCard::findArtistPack(const std::string& name) const
{
    for (auto* pack : mMain->getAllPacks())
        if (pack != nullptr && pack->getName() == name)
            return pack;
    return std::nullopt;
}

// Examples: "-1" gives "Prerelease", "0" gives "Today", "1" gives "1 day ago", "30" gives "30 days
// ago", and "31" or more gives "30+ days ago". Empty text stays empty and must be caught first,
// since getIntValue would read it as 0 and show "Today".
juce::String DiscoverBrowserFeatureCard::formatReleaseAge(const juce::String& days)
{
    if (days.isEmpty())
        return {};
    const int d = days.getIntValue();
    if (d < 0)
        return "Prerelease";
    if (d == 0)
        return "Today";
    return juce::String(juce::jmin(d, 30)) + (d >= 31 ? "+" : "") + (d > 1 ? " days ago" : " day ago");
}

const char* DiscoverBrowserFeatureCard::getKindText(CardKind kind) noexcept
{
    switch (kind)
    {
        case CardKind::expansion:
            return "Expansion";
        case CardKind::pack:
            return "Pack";
        case CardKind::trace:
            break;
    }
    return "Trace";
}

juce::String DiscoverBrowserFeatureCard::makeKindAndDateText(CardKind kind, const DiscoverItemEntity& item,
                                                             juce::Time now)
{
    juce::String text(getKindText(kind));
    if (!item.showReleaseDate)
        return text;
    // An unreadable date shows no age rather than a made-up one.
    const auto age = formatReleaseAge(computeDaysSinceRelease(item.releaseDate, now));
    if (age.isNotEmpty())
        text << " ? " << age;
    return text;
}

juce::Colour DiscoverBrowserFeatureCard::getFillColour(bool mouseOver)
{
    const juce::Colour fill(fillColour);
    return mouseOver ? fill.brighter(0.02f) : fill;
}

std::optional<juce::Colour> DiscoverBrowserFeatureCard::getPressedOverlayColour(bool hovered, bool pressed)
{
    // Both flags are needed: a press without hover draws no overlay.
    if (hovered && pressed)
        return juce::Colours::black.withAlpha(0.225f);
    return std::nullopt;
}

float DiscoverBrowserFeatureCard::getUiScale() const
{
    return (float)mMain->getScale();
}

void DiscoverBrowserFeatureCard::paintButton(juce::Graphics& g, bool, bool)
{
    const float s = getUiScale();
    // The button's own state arguments are ignored; isMouseOver(true) also counts the child
    // components, so the card stays bright while the pointer is on a label or widget.
    g.setColour(getFillColour(isMouseOver(true)));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)baseWidth * s, (float)baseHeight * s, 8.0f);
    drawRoundedImage(g, { 6.0f * s, 6.0f * s, 150.775f * s, 150.775f * s });

    const auto width = (float)getWidth();
    const auto lineY = (float)(int)(0.865f * (float)getHeight());
    g.setColour(juce::Colour(separatorColour));
    g.drawLine(0.045f * width, lineY, 0.95f * width, lineY);

    // Drawn last in this method, so that it darkens the image and the separator along with the
    // fill.
    if (const auto overlay = getPressedOverlayColour(mCardListener.hovered, mCardListener.pressed))
    {
        g.setColour(*overlay);
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    }
}

void DiscoverBrowserFeatureCard::resized()
{
    const float s = getUiScale();
    // The text width is divided by the scale below, so a scale of 0 must not get past this point.
    if (s <= 0.0f)
        return;
    const auto titleFont = makeFont(getInterBoldTypeface(), 13.226f * s);
    const auto lineFont = makeFont(getInterRegularTypeface(), 10.503f * s);
    mTitleLabel.setFont(titleFont);
    mCreatorNameLabel.setFont(lineFont);
    mKindAndDateLabel.setFont(lineFont);

    // The label is made only as wide as the name needs, so the rest of the line still belongs to
    // the card. A name 80 pixels wide at scale 2 gives 40 + 14.004, truncated to 54 units.
    const auto creatorUnits =
        (float)(int)(juce::GlyphArrangement::getStringWidth(lineFont, mCreatorNameLabel.getText()) / s + 14.004f);
    mTitleLabel.setBounds(scaleRectangleOutwards({ 6.0f, 164.0f, 163.0f, 13.0f }, s));
    mCreatorNameLabel.setBounds(scaleRectangleOutwards({ 6.0f, 181.0f, creatorUnits, 11.0f }, s));
    mKindAndDateLabel.setBounds(scaleRectangleOutwards({ 6.0f, 210.0f, 163.0f, 11.0f }, s));
    // The first widget sits at x 137 and the second at 113, which leaves 2 units between them; any
    // further entry would not be placed.
    for (size_t i = 0; i < mLaidOutWidgets.size() && i < 2; ++i)
        mLaidOutWidgets[i]->setBounds(scaleRectangleOutwards({ 137.0f - 24.0f * (float)i, 206.0f, 22.0f, 22.0f }, s));
}

// For packs and traces this opens a details view; for an expansion it goes to the pack browser,
// whereas the folder button shows that pack's details.
void DiscoverBrowserFeatureCard::openCard()
{
    switch (mKind)
    {
        case CardKind::expansion:
            openExpansion();
            return;
        case CardKind::pack:
            showFeatureCardTracePackDetails(this, *mMain, mItem, mManager);
            return;
        case CardKind::trace:
            if (mItem.preset.has_value())
                showFeatureCardTraceDetails(this, *mMain, mItem, mManager);
            return;
    }
}

void DiscoverBrowserFeatureCard::openExpansion()
{
    const auto found = findArtistPack(mItem.title);
    if (!found.has_value())
        return;
    auto* pack = *found;
    const int state = pack->getState();
    // A loaded pack without presets does not open the browser and, its state not being
    // failedWithoutInfo, leaves by the return below.
    if (state == ArtistPackInterface::loaded && pack->getNumPresets() > 0)
    {
        mMain->setVisible(false);
        mBrowser->showPackBrowserForPack(pack->getName(), pack->getPresets());
        return;
    }
    if (state != ArtistPackInterface::failedWithoutInfo)
        return; // still loading, or in a state a reload does not mend
    // The answer comes in a callback, when the card may already be gone. The pack is captured as a
    // plain pointer and must outlive the question.
    juce::Component::SafePointer<DiscoverBrowserFeatureCard> self(this);
    (void)showConfirmAlert(juce::MessageBoxIconType::NoIcon, "Warning",
                           "An error has occurred when trying to load the selected Expansion Pack.\n"
                           "Do you want to try to reload it?",
                           "Yes", "No", &getAlertParent(*this),
                           juce::ModalCallbackFunction::create(
                               [self, pack](int result)
                               {
                                   if (result != 1 || self == nullptr)
                                       return;
                                   // Leaving the Discover page may delete the card: the browser outlives it.
                                   auto* browser = self->mBrowser;
                                   pack->reload();
                                   self->mMain->exitDiscover();
                                   browser->showPackBrowserForPack(pack->getName(), pack->getPresets());
                               }),
                           getPopupAlertsLookAndFeel());
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    mCard->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    mCard->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    mCard->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseUp(const juce::MouseEvent&)
{
    // The press is cleared before openCard, which may hide or leave the page; nothing here touches
    // the card after that call.
    pressed = false;
    mCard->repaint();
    mCard->openCard();
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseEnter(const juce::MouseEvent&)
{
    mCard->mCreatorNameLabel.setColour(juce::Label::textColourId, juce::Colour(creatorHoverColour));
    // Moving from the card onto its label sends the card a mouse exit, which clears the flag;
    // setting it again keeps the card marked as hovered.
    mCard->mCardListener.hovered = true;
    mCard->repaint();
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseExit(const juce::MouseEvent&)
{
    mCard->mCreatorNameLabel.setColour(juce::Label::textColourId, juce::Colour(creatorColour));
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseUp(const juce::MouseEvent&)
{
    // The profile is looked up by the label's text, so that text must stay the full user name and
    // not a shortened form.
    mCard->mMain->showUserProfile(mCard->mCreatorNameLabel.getText().toStdString());
}

} // namespace Ferrox
