#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A mixin that gives a JUCE control a configuration menu, opened by one exact modifier combination (the right
    button alone by default) on the control's mouse release.

    Not a component itself: the host control derives from it and forwards its mouse events (a press or drag with
    the trigger modifiers is swallowed, a release shows the menu). Items carry their own actions; the optional
    status checker sets every item's enabled and ticked flags just before the menu opens.
    @messageThread */
class ConfigurableControl
{
public:
    /** Decides the state of each item from its identifier and text (checkers compare the text). An empty callback
        means "every item enabled" and "no item ticked". */
    struct ConfigurationMenuItemStatusChecker
    {
        std::function<bool(int itemId, const juce::String& text)> isItemEnabled;
        std::function<bool(int itemId, const juce::String& text)> isItemTicked;
    };

    virtual ~ConfigurableControl();

    virtual void setMenuTrigger(juce::ModifierKeys trigger);

    /** Appends an enabled, unticked item running the action when chosen; identifiers count up from 1. */
    virtual void addMenuItem(const juce::String& text, std::function<void()> action);

    /** Appends a separator unless the menu is empty or already ends with one. */
    virtual void addMenuSeparator();

    /** The checker is not owned and must outlive the control (null removes it). */
    virtual void setMenuItemStatusChecker(const ConfigurationMenuItemStatusChecker* checker);

    /** True when the menu holds a real item and the modifiers equal the trigger exactly (every flag). */
    [[nodiscard]] virtual bool isMenuTrigger(juce::ModifierKeys modifiers) const;

    /** Updates the item states and opens the menu at the mouse position, asynchronously. */
    virtual void showMenu();

    /** The same, placed against a screen rectangle. */
    virtual void showMenuForArea(juce::Rectangle<int> screenArea);

    /** Applies the status checker to every top-level item; without a checker nothing changes. */
    virtual void updateMenuItemStates();

    [[nodiscard]] const juce::PopupMenu& getMenu() const noexcept { return menu; }
    [[nodiscard]] juce::ModifierKeys getMenuTrigger() const noexcept { return menuTrigger; }

private:
    [[nodiscard]] juce::PopupMenu::Options menuOptions() const;

    juce::ModifierKeys menuTrigger { juce::ModifierKeys::rightButtonModifier };
    juce::PopupMenu menu;
    const ConfigurationMenuItemStatusChecker* statusChecker = nullptr;
    int numItemsAdded = 0;
};
