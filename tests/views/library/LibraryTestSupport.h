#pragma once

#include "editor/EditorFixtures.h"
#include "views/programs/ProgramManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Ferrox::test
{
/** A menu entry by its text. */
struct MenuEntry
{
    int id = 0;
    bool enabled = false;
};

/** The entries of a menu (sub-menus not entered), by text, and their ids in menu order. */
inline std::map<juce::String, MenuEntry> menuEntries(const juce::PopupMenu& menu)
{
    std::map<juce::String, MenuEntry> found;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (const auto& item = it.getItem(); !item.isSeparator)
            found[item.text] = { item.itemID, item.isEnabled };
    return found;
}

inline juce::Array<int> menuIds(const juce::PopupMenu& menu)
{
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            ids.add(it.getItem().itemID);
    return ids;
}

/** Ends a panel's open box with a result (1 OK, 0 Cancel), typing into a field first when given. */
inline bool finishPanelDialog(ProgramManagerComponent& panel, int result, const juce::String& typed = {},
                              const juce::String& field = {})
{
    auto* dialog = panel.getCurrentDialog();
    if (dialog == nullptr || !dialog->isCurrentlyModal())
        return false;
    if (field.isNotEmpty())
        dialog->getTextEditor(field)->setText(typed);
    dialog->exitModalState(result);
    pumpFor(40);
    return true;
}

/** Replaces a file by a non-empty folder of the same name, so that writing the file fails. */
inline void blockFile(const juce::File& file)
{
    file.deleteFile();
    (void)file.createDirectory();
    (void)file.getChildFile("keep").create();
}
} // namespace Ferrox::test
