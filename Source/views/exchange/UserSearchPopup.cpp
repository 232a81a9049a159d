/*
 * Lets the user search for an account by name, pick a match and read back its id. A click on the
 * search button first passes through the manager's login check, then performSearch runs the
 * request on a worker and posts the outcome back to the message thread, where mUsers and the list
 * are replaced. The picked user is held in the two read-only text boxes, not in the list's
 * selection, so picking, resetting and getSelectedUserId all work on those boxes.
 */
#include "views/exchange/UserSearchPopup.h"

#include "editor/ChildAlerts.h"
#include "editor/ExchangeLookAndFeels.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"

namespace Ferrox
{

UserSearchPopup::UserSearchPopup(MarivoManager& manager)
    : mManager(manager)
{
    mSearchButton.setEnabled(false);
    mNameEditor.setReadOnly(true);
    mIdEditor.setReadOnly(true);
    for (juce::Component* child :
         std::initializer_list<juce::Component*> { &mHideTraceToggle, &mSearchEditor, &mSearchButton, &mUserList,
                                                   &mNameLabel, &mNameEditor, &mIdLabel, &mIdEditor, &mResetButton })
        addAndMakeVisible(child);

    mSearchEditor.onTextChange = [this]
    { mSearchButton.setEnabled(mSearchEditor.getText().length() >= minimumSearchLength); };
    // Return goes through the button, so it does nothing while the button is disabled for too
    // short a text.
    mSearchEditor.onReturnKey = [this] { mSearchButton.triggerClick(); };
    mSearchButton.onClick = [this]
    {
        // The popup may be gone by the time the login check calls back.
        SafePointer<UserSearchPopup> self(this);
        mManager.ensureUserIsLogged(
            *this,
            [self]
            {
                if (self != nullptr)
                    self->performSearch();
            },
            false);
    };
    mResetButton.onClick = [this]
    {
        // Deselecting the row does not undo the pick; emptying the id box below is what makes
        // getSelectedUserId return nothing.
        mUserList.deselectAllRows();
        mNameEditor.setText({}, true);
        mIdEditor.setText({}, true);
    };
    setSize(400, 400);
}

UserSearchPopup::~UserSearchPopup()
{
    // mUsers is destroyed before mUserList, so the list must stop asking this model for rows
    // first.
    mUserList.setModel(nullptr);
}

void UserSearchPopup::performSearch()
{
    SafePointer<UserSearchPopup> self(this);
    // The client and the search text are captured here, on the message thread, so the worker does
    // not touch the popup's components.
    auto job = [self, client = mManager.mClient, search = mSearchEditor.getText()]
    {
        MarivoUserSearchResult found;
        const auto result = client.searchUser(search, found);
        juce::MessageManager::callAsync(
            [self, result, found]
            {
                // SafePointer is tested on the message thread, where components are deleted, so
                // the popup cannot vanish between this test and the uses below.
                if (self == nullptr)
                    return;
                if (result.getErrorMessage().isNotEmpty())
                {
                    (void)showMessageAlert(juce::MessageBoxIconType::NoIcon, "Error", result.getErrorMessage(), "OK",
                                           &getAlertParent(*self), nullptr, getPopupAlertsLookAndFeel());
                    return;
                }
                // A failed search returned above and leaves the old matches. A successful one
                // replaces them, but the name and id boxes keep an earlier pick.
                self->mUsers = found.users;
                self->mUserList.updateContent();
                self->mUserList.repaint();
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, &getAlertParent(*this), true))
        ->launch(juce::Thread::Priority::normal);
}

std::optional<std::string> UserSearchPopup::getSelectedUserId() const
{
    // The id box is the store of the pick, so this works even when a newer search no longer lists
    // that user.
    const auto id = mIdEditor.getText();
    if (id.isEmpty())
        return std::nullopt;
    return id.toStdString();
}

bool UserSearchPopup::isHideTraceSelected() const
{
    // The state is read even while the toggle is hidden; hiding it does not switch it off.
    return mHideTraceToggle.getToggleState();
}

void UserSearchPopup::setHideTraceVisible(bool visible)
{
    mHideTraceToggle.setVisible(visible);
}

int UserSearchPopup::getNumRows()
{
    return mUsers.size();
}

void UserSearchPopup::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= mUsers.size())
        return;
    if (selected)
        g.fillAll(juce::Colour(0xff5d7e8e));
    else
        g.fillAll(juce::Colour::fromRGB(149, 149, 149).withAlpha(row % 2 == 1 ? 0.05f : 0.1f));
    g.setColour(mUserList.findColour(juce::ListBox::textColourId));
    g.drawSingleLineText(mUsers.getReference(row).first, 10, (int)(height * 0.75), juce::Justification::left);
    juce::ignoreUnused(width);
}

void UserSearchPopup::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    pickRow(row);
}

void UserSearchPopup::pickRow(int row)
{
    if (row < 0 || row >= mUsers.size())
        return;
    mNameEditor.setText(mUsers.getReference(row).first, true);
    mIdEditor.setText(mUsers.getReference(row).second, true);
}

void UserSearchPopup::resized()
{
    const int w = getWidth();
    // The height is cut into 14 bands: at 400 each is 28 high, the list takes six of them (168)
    // and the bottom line spans 364 to 392.
    const int a = getHeight() / 14;
    const auto part = [w](double proportion) { return (int)(proportion * w); };
    mSearchEditor.setBounds(0, 0, part(0.7), a);
    mSearchButton.setBounds(part(0.8), 0, part(0.2), a);
    mUserList.setBounds(0, 2 * a, w, 6 * a);
    mNameLabel.setBounds(0, 9 * a, part(0.3), a);
    mNameEditor.setBounds(part(0.4), 9 * a, part(0.6), a);
    mIdLabel.setBounds(0, 11 * a, part(0.3), a);
    mIdEditor.setBounds(part(0.4), 11 * a, part(0.6), a);
    mHideTraceToggle.setBounds(0, 13 * a, part(0.7), a);
    mResetButton.setBounds(part(0.8), 13 * a, part(0.2), a);
}

} // namespace Ferrox
