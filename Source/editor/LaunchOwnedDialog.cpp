#include "editor/LaunchOwnedDialog.h"

juce::DialogWindow* launchOwnedDialog(juce::Component*& ownerSlot, const juce::String& title, juce::Component* content,
                                      juce::Component* centreAround, juce::Colour background, bool escapeCloses,
                                      bool resizable, bool useBottomRightCornerResizer, bool useNativeTitleBar)
{
    if (ownerSlot != nullptr)
    {
        delete ownerSlot;
        ownerSlot = nullptr;
    }
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.content.setNonOwned(content);
    options.componentToCentreAround = centreAround;
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = escapeCloses;
    options.resizable = resizable;
    options.useBottomRightCornerResizer = useBottomRightCornerResizer;
    options.useNativeTitleBar = useNativeTitleBar;
    auto* window = options.launchAsync();
    ownerSlot = window;
    // The slot is cleared when the window leaves its modal state (the window deletes itself afterwards).
    // Only the pointer values are compared: a later launch may have put another window in the slot.
    auto** slot = &ownerSlot;
    juce::ModalComponentManager::getInstance()->attachCallback(window, juce::ModalCallbackFunction::create(
                                                                           [slot, window](int)
                                                                           {
                                                                               if (*slot == window)
                                                                                   *slot = nullptr;
                                                                           }));
    return window;
}
