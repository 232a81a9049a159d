#pragma once

#include "editor/StaffUploadPicker.h"
#include "online/ui/MarivoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <utility>

namespace Ferrox
{

/** The staff form for uploading a trace in another user's name (400 × 400): searches the service's users by
    name, lists the matches, shows the picked user's name and id and offers a "Hide trace" toggle. The search
    runs on a progress window's worker; its result is dropped when the form is gone. @messageThread */
class UserSearchPopup : public StaffUploadPicker, public juce::ListBoxModel
{
public:
    /** A search needs more than this many characters. */
    static constexpr int minimumSearchLength = 3;

    explicit UserSearchPopup(MarivoManager& manager);
    ~UserSearchPopup() override;

    /** Searches the users named like the search text; errors show in an "Error" alert on the enclosing editor. */
    void performSearch();

    /** The picked user's id; none when no user is picked. */
    [[nodiscard]] std::optional<std::string> getSelectedUserId() const override;
    [[nodiscard]] bool isHideTraceSelected() const override;
    void setHideTraceVisible(bool visible) override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void resized() override;

    /** Picks the match of a row (as a click on it does); rows outside the matches change nothing. */
    void pickRow(int row);

    [[nodiscard]] const juce::Array<std::pair<juce::String, juce::String>>& getUsers() const noexcept { return mUsers; }

    // Children, public for the owner's alert and for tests.
    juce::ToggleButton mHideTraceToggle { "Hide trace" };
    juce::TextEditor mSearchEditor { "Search for user" };
    juce::TextButton mSearchButton { "Search user" };
    juce::ListBox mUserList { "Users", this };
    juce::Label mNameLabel { "Name", "Selected user name: " };
    juce::TextEditor mNameEditor { "Selected user name" };
    juce::Label mIdLabel { "ID", "Selected user id: " };
    juce::TextEditor mIdEditor { "Selected user id" };
    juce::TextButton mResetButton { "Reset User" };

private:
    MarivoManager& mManager;
    juce::Array<std::pair<juce::String, juce::String>> mUsers;
};

} // namespace Ferrox
