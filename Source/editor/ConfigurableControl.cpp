/*
 * Keeps a popup menu whose items run their own actions, and decides when and how it opens. A host
 * asks isMenuTrigger() about its mouse modifiers and calls one of the show methods, which refresh
 * the item states first and then open the menu asynchronously.
 */
#include "editor/ConfigurableControl.h"

ConfigurableControl::~ConfigurableControl() = default;

void ConfigurableControl::setMenuTrigger(juce::ModifierKeys trigger)
{
    menuTrigger = trigger;
}

void ConfigurableControl::addMenuItem(const juce::String& text, std::function<void()> action)
{
    // Items are told apart by their text; each still gets its own non-zero identifier, as JUCE reserves 0 for
    // "nothing chosen".
    juce::PopupMenu::Item item(text);
    item.itemID = ++numItemsAdded;
    item.action = std::move(action);
    menu.addItem(std::move(item));
}

void ConfigurableControl::addMenuSeparator()
{
    // Stays null for an empty menu, so neither a leading nor a doubled separator is added.
    juce::PopupMenu::Item* last = nullptr;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        last = &it.getItem();
    if (last != nullptr && !last->isSeparator)
        menu.addSeparator();
}

void ConfigurableControl::setMenuItemStatusChecker(const ConfigurationMenuItemStatusChecker* checker)
{
    statusChecker = checker;
}

bool ConfigurableControl::isMenuTrigger(juce::ModifierKeys modifiers) const
{
    bool hasRealItem = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
        {
            hasRealItem = true;
            break;
        }
    // Raw flags are compared, so with the default trigger a right click with Shift held does not
    // open the menu; nor does any click while the menu holds separators alone.
    return hasRealItem && modifiers.getRawFlags() == menuTrigger.getRawFlags();
}

// A host that is not a juce::Component gets the options without the deletion check.
juce::PopupMenu::Options ConfigurableControl::menuOptions() const
{
    auto options =
        juce::PopupMenu::Options().withItemThatMustBeVisible(0).withMinimumWidth(128).withMaximumNumColumns(28);
    // The menu is dismissed, running nothing, when its control goes away.
    if (auto* component = dynamic_cast<const juce::Component*>(this))
        options = options.withDeletionCheck(*const_cast<juce::Component*>(component));
    return options;
}

void ConfigurableControl::showMenu()
{
    updateMenuItemStates();
    menu.showMenuAsync(menuOptions().withMousePosition());
}

void ConfigurableControl::showMenuForArea(juce::Rectangle<int> screenArea)
{
    updateMenuItemStates();
    menu.showMenuAsync(menuOptions().withTargetScreenArea(screenArea));
}

// Asked again at each opening, so the flags may depend on state that has changed since the item
// was added.
void ConfigurableControl::updateMenuItemStates()
{
    if (statusChecker == nullptr)
        return;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        auto& item = it.getItem();
        item.isEnabled = !statusChecker->isItemEnabled || statusChecker->isItemEnabled(item.itemID, item.text);
        item.isTicked = statusChecker->isItemTicked && statusChecker->isItemTicked(item.itemID, item.text);
    }
}
