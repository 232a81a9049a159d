#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keeps the typing that follows a menu choice for whatever the choice opens.

    A menu's result reaches its callback a message after the choice. On a busy machine the keys typed straight
    after the choice are read together with it and dispatched first, to whatever had the focus before the menu
    opened, so the first letters typed into a dialog the choice opens are lost. A menu shown through showMenu
    starts a hold when one of its items is chosen: until the result callback has run, every key typed in the
    application's windows is kept (the hold is modal, so keys come to it whatever has the focus), and then the
    kept keys are handed, in order, to the owner's window, which gives them to the new key target (the field of a
    dialog the callback opened, or what had the focus when nothing opened). A hold ends after about a second in
    any case. @messageThread */
class MenuTypingHold : private juce::Component, private juce::Timer
{
public:
    /** owner: the component the hold sits in while it holds; its window receives the kept keys. */
    explicit MenuTypingHold(juce::Component& owner);
    ~MenuTypingHold() override;

    /** juce::PopupMenu::showMenuAsync, with the typing held from a choice of any item (submenus included) until
        onResult has run for it. A dismissed menu holds nothing. */
    void showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void(int)> onResult);

    /** The same hold for a button whose click reaches its callback a message later (an alert window's button): a
        click starts it, and the owner calls release() once the callback has run. Call after the button's own
        onClick is set: the hold runs after it. */
    void holdFromClicks(juce::Button& button);

    /** Ends a hold and hands the kept keys on; nothing when none is held. */
    void release();

private:
    void hold();

    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void inputAttemptWhenModal() override {}
    void timerCallback() override { release(); }

    juce::Component& owner;
    juce::Array<juce::KeyPress> keys;
};
