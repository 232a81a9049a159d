/*
 * Keeps a list of actions and an index that undo moves down and redo moves up, leaving the effect
 * of each step to the subclass.
 */
#include "framework/AbstractUndoRedoHandler.h"

namespace Ferrox
{

void AbstractUndoRedoHandler::addAction(const Action& action)
{
    // With five actions and position 2, this drops the two newest; at position -1 it empties the
    // history.
    while (history.size() - 1 > position)
        history.removeNode(history.getLast());

    history.add(action);
    position = history.size() - 1;
}

bool AbstractUndoRedoHandler::canUndo() const noexcept
{
    return position >= 0;
}

bool AbstractUndoRedoHandler::canRedo() const noexcept
{
    return history.size() > 0 && position < history.size() - 1;
}

bool AbstractUndoRedoHandler::undo()
{
    if (!canUndo())
        return false;

    // Copied: undoing may record or clear, which would free the node.
    const auto action = history.getReference(position);
    // Moved before the call, so that a clear or a new action made inside undoAction is not
    // overwritten afterwards.
    --position;
    undoAction(action);
    return true;
}

bool AbstractUndoRedoHandler::redo()
{
    if (!canRedo())
        return false;

    // From -1 the first redo lands on index 0, the oldest action.
    ++position;
    const auto action = history.getReference(position);
    redoAction(action);
    return true;
}

void AbstractUndoRedoHandler::clear()
{
    history.clear();
    position = -1;
}

const AbstractUndoRedoHandler::Action* AbstractUndoRedoHandler::getAction(int index) const noexcept
{
    if (auto* node = history.nodeAt(index))
        return &node->value;

    return nullptr;
}

} // namespace Ferrox
