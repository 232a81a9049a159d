/*
 * Lets the mouse and the keyboard share one selection in the results tree: moving the pointer
 * selects a row, and Return runs whichever row is selected.
 */
#include "views/search/MyTreeView.h"

#include "views/search/MyTreeViewItem.h"

namespace Ferrox
{

MyTreeView::MyTreeView(const juce::String& name, GlobalSearchComponent* ownerToUse)
    : juce::TreeView(name)
    , owner(ownerToUse)
{
}

MyTreeView::MouseListenerSuspender::MouseListenerSuspender(MyTreeView& treeToSuspend)
    : tree(&treeToSuspend)
{
    treeToSuspend.removeMouseListener(&treeToSuspend);
}

MyTreeView::MouseListenerSuspender::~MouseListenerSuspender()
{
    if (auto* view = tree.getComponent())
        view->addMouseListener(view, true);
}

void MyTreeView::mouseMove(const juce::MouseEvent& event)
{
    // Events can also come from nested children, so the position is converted to the tree's own
    // coordinates first.
    const int y = event.getEventRelativeTo(this).y;
    // Sideways movement stays on the same row and must not take the focus or reselect.
    if (y == lastMouseY)
        return;
    lastMouseY = y;
    grabKeyboardFocus();
    if (auto* item = getItemAt(y); item != nullptr && !item->isSelected())
        item->setSelected(true, true, juce::sendNotification);
}

bool MyTreeView::keyPressed(const juce::KeyPress& key)
{
    if (getRootItem() != nullptr && key == juce::KeyPress::returnKey)
        if (auto* selected = dynamic_cast<MyTreeViewItem*>(getSelectedItem(0)))
        {
            // Choosing may delete the item, so it is not touched afterwards.
            selected->choose();
            return true;
        }
    return juce::TreeView::keyPressed(key);
}

} // namespace Ferrox
