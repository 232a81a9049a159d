/*
 * Builds the username form, lays it out in proportion to its own size and reports the pressed
 * button by ending the parent's modal state. The typed name stays in the public editor, where the
 * owner reads it after the alert has ended with 1.
 */
#include "online/ui/RegisterWindow.h"

#include "editor/BrevantFonts.h"

namespace Ferrox
{

RegisterWindow::RegisterWindow()
{
    mTitleLabel.setJustificationType(juce::Justification::centred);
    mSubtitleLabel.setJustificationType(juce::Justification::centred);
    mHintLabel.setJustificationType(juce::Justification::centredLeft);
    mInfoLabel.setJustificationType(juce::Justification::centredLeft);
    mUsernameEditor.setJustification(juce::Justification::centredLeft);
    mUsernameEditor.setTextToShowWhenEmpty("Create username", juce::Colour(0xff656565));
    for (auto* button : { &mSaveButton, &mCancelButton })
        button->getProperties().set("TextButtonFontProportion", 0.622f);
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &mTitleLabel, &mSubtitleLabel, &mHintLabel, &mUsernameEditor, &mInfoLabel, &mSaveButton, &mCancelButton })
        addAndMakeVisible(child);
    mSaveButton.onClick = [this] { endParent(1); };
    mCancelButton.onClick = [this] { endParent(0); };
    setSize(350, 340);
}

// The alert that contains the form is the modal component, not the form, so the result goes to the
// parent. Without a parent nothing happens.
void RegisterWindow::endParent(int result)
{
    if (auto* parent = getParentComponent())
        parent->exitModalState(result);
}

void RegisterWindow::resized()
{
    const double w = getWidth();
    // Scale for heights and fonts: at 340 high it is about 1.003, so 13 * s gives 13 and 40 * s
    // gives 40 pixels.
    const double s = getHeight() * 0.9587379 / 325.0;
    const int left = (int)(w * 0.058);
    const int fullWidth = (int)(w * 0.884);
    mTitleLabel.setBounds(20, 5, fullWidth, (int)(13 * s));
    mSubtitleLabel.setBounds(left, mTitleLabel.getBottom() + 10, fullWidth, 40);
    const int buttonX = (int)(w * 0.884 * 0.19 + w * 0.058);
    const int buttonWidth = (int)(w * 0.884 * 0.62);
    mSaveButton.setBounds(buttonX, 215, buttonWidth, (int)(40 * s));
    mCancelButton.setBounds(buttonX, 263, buttonWidth, (int)(40 * s));
    // Needs the subtitle and save button placed first, as it centres the field between them: at
    // 350 × 340, (215 + 40 - 28 + 5.5) / 2 gives 116. The hint and info lines then hang on the
    // field, at 101 and 158.
    const int editorY = (int)((mSaveButton.getY() + mSaveButton.getHeight() - mSubtitleLabel.getY() + 5.5 * s) * 0.5);
    mUsernameEditor.setBounds(left, editorY, fullWidth, (int)(40 * s));
    mHintLabel.setBounds(left, (int)(mUsernameEditor.getY() - 13 * s - 1), fullWidth, (int)(13 * s));
    mInfoLabel.setBounds(left, (int)(mUsernameEditor.getBottom() + s + 1), fullWidth, (int)(13 * s));

    const auto bold = makeFont(getInterBoldTypeface(), (float)(13 * s)).boldened();
    mTitleLabel.setFont(bold);
    mHintLabel.setFont(bold);
    mInfoLabel.setFont(bold);
    mSubtitleLabel.setFont(makeFont(getInterBoldTypeface(), 22.0f).boldened());
    // Restyles text already typed as well, which setFont would leave in its old font.
    mUsernameEditor.applyFontToAllText(makeFont(getInterRegularTypeface(), (float)(17 * s)), true);
}

} // namespace Ferrox
