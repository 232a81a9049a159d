/*
 * Builds one row per user, hooks up each row's children and click listener, and scales the whole
 * panel from its width. mRows owns the rows, while mContent merely shows them inside the viewport.
 * The constructor sets the size last, so the layout this triggers finds the rows and controls in
 * place.
 */
#include "views/exchange/UserProfilesList.h"

#include "editor/BrevantFonts.h"

namespace Ferrox
{

UserProfilesList::UserProfilesList(const juce::String& title, const juce::Array<MarivoUserInfo>& users,
                                   MarivoMainComponent& mainComponent, MarivoManager& manager)
    : mTitleLabel(title, title)
    , mCloseButton(std::make_unique<CloseButtonX>("Close User Profiles List", true))
{
    for (const auto& user : users)
    {
        auto row = std::make_unique<UserProfileListItem>(user, mainComponent, manager);
        row->addAndMakeVisible(row->mUserNameLabel);
        row->addAndMakeVisible(row->mFollowButton);
        if (row->mCheckmark != nullptr)
            row->addAndMakeVisible(*row->mCheckmark);
        // Passing true also delivers events of nested children, so a click on the name label or
        // check mark reaches the row's listener.
        row->addMouseListener(&row->mMouseListener, true);
        mContent.addAndMakeVisible(*row);
        mRows.push_back(std::move(row));
    }

    mCloseButton->onClick = [this]
    {
        if (auto* parent = getParentComponent())
            parent->exitModalState(0);
    };

    mTitleLabel.setJustificationType(juce::Justification::centred);
    // Passing false keeps the viewport from deleting mContent, which is a member here.
    mViewport.setViewedComponent(&mContent, false);
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(*mCloseButton);
    addAndMakeVisible(mViewport);
    setSize(designWidth, designHeight);
}

UserProfilesList::~UserProfilesList() = default;

void UserProfilesList::resized()
{
    const float s = (float)getWidth() / (float)designWidth;
    const int titleHeight = (int)(23.0f * s);

    auto area = getLocalBounds();
    auto titleStrip = area.removeFromTop(titleHeight);
    mCloseButton->setBounds(titleStrip.removeFromRight(titleHeight));
    titleStrip.removeFromLeft(titleHeight);
    mTitleLabel.setBounds(titleStrip);
    area.removeFromTop(titleHeight);
    area.removeFromBottom((int)(30.0f * s));
    mViewport.setBounds(area);

    const int count = (int)mRows.size();
    // At the design width this is 384 - 8 = 376, the rows' own design width, so they draw at scale
    // 1.
    const int contentWidth = (int)((float)mViewport.getWidth() - 8.0f * s);
    // No gap follows the last row: three rows at scale 1 give 3 * 70 - 10 = 200, where the row at
    // 140 with height 60 ends.
    const int contentHeight = count > 0 ? (int)((float)count * 70.0f * s - 10.0f * s) : 0;
    mContent.setSize(contentWidth, contentHeight);
    for (int j = 0; j < count; ++j)
        mRows[(size_t)j]->setBounds(0, (int)((float)j * 70.0f * s), contentWidth, (int)(60.0f * s));

    mTitleLabel.setFont(makeFont(getInterBoldTypeface(), 23.0f * s));
}

} // namespace Ferrox
