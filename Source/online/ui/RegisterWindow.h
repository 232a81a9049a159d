#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** The username form of the exchange sign-up (350 × 340), the custom component of the manager's sign-up alert:
    "Save username" ends the alert with 1, "Cancel" with 0. The typed name is not checked here; the service
    enforces its rules. @messageThread */
class RegisterWindow : public juce::Component
{
public:
    RegisterWindow();
    void resized() override;

    juce::Label mTitleLabel { "Join the community", "Join the community" };
    juce::Label mSubtitleLabel { "Create a username for your profile", "Create a username for your profile" };
    juce::Label mHintLabel { "Use between 6-30 characters.", "Use between 6-30 characters." };
    juce::TextEditor mUsernameEditor;
    juce::Label mInfoLabel { "This appears in your Discover profile.", "This appears in your Discover profile." };
    juce::TextButton mSaveButton { "Save username" };
    juce::TextButton mCancelButton { "Cancel" };

private:
    void endParent(int result);
};

} // namespace Ferrox
