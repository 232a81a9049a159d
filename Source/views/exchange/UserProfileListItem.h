#pragma once

#include "views/exchange/UserProfileBase.h"

namespace Ferrox
{

/** One row of the followers / followees list: avatar, name, check mark right after the name, follow button
    (design width 376). A click anywhere but on the follow button closes every modal window and opens that
    user's profile page. Made only by UserProfilesList. @messageThread */
class UserProfileListItem : public UserProfileBase
{
public:
    UserProfileListItem(MarivoUserInfo user, MarivoMainComponent& mainComponent, MarivoManager& manager);
    ~UserProfileListItem() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    /** The design width the row's layout is written for. */
    static constexpr float designWidth = 376.0f;

private:
    class ThisMouseListener : public juce::MouseListener
    {
    public:
        explicit ThisMouseListener(UserProfileListItem& row)
            : mRow(&row)
        {
        }
        void mouseUp(const juce::MouseEvent&) override;

    private:
        UserProfileListItem* mRow;
    };

    ThisMouseListener mMouseListener { *this };

    friend class UserProfilesList;
};

} // namespace Ferrox
