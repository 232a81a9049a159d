#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Opens content (not owned) in a modal dialog window, asynchronously, deleted when dismissed.

    The window is stored in ownerSlot; a window still held there is deleted first; the slot becomes null when
    the window's modal state ends. Returns the new window. @messageThread */
juce::DialogWindow* launchOwnedDialog(juce::Component*& ownerSlot, const juce::String& title, juce::Component* content,
                                      juce::Component* centreAround, juce::Colour background, bool escapeCloses,
                                      bool resizable, bool useBottomRightCornerResizer, bool useNativeTitleBar);
