#pragma once

#include "core/LinkedList.h"
#include "core/Variant.h"

namespace Ferrox
{

/** A linear history of undoable actions with a position.

    `position` is the index of the newest action in effect (-1 when none: an empty history, or everything
    undone). Recording after an undo discards what could have been redone. The history has no length limit.
    Subclasses say how an action is undone and redone.

    Not synchronised: one thread at a time (the message thread in the application).
    @code
    handler.addAction ({ "Parameter", 3, 0.25, 0.75 });
    handler.undo();   // undoAction with the old value 0.25
    handler.redo();   // redoAction with the new value 0.75
    @endcode
*/
class AbstractUndoRedoHandler
{
public:
    /** One recorded change: its kind ("Parameter" or "Metadata"), its target (a host parameter index or a
        metadata key) and the values before and after it. */
    struct Action
    {
        Variant type;
        Variant target;
        Variant oldValue;
        Variant newValue;
    };

    AbstractUndoRedoHandler() = default;
    AbstractUndoRedoHandler(const AbstractUndoRedoHandler&) = delete;
    AbstractUndoRedoHandler& operator=(const AbstractUndoRedoHandler&) = delete;
    virtual ~AbstractUndoRedoHandler() = default;

    /** Drops every action after the position, appends `action` and makes it the position. */
    virtual void addAction(const Action& action);

    [[nodiscard]] virtual bool canUndo() const noexcept;
    [[nodiscard]] virtual bool canRedo() const noexcept;

    /** Steps back over the action at the position and undoes it; false when there is nothing to undo. */
    virtual bool undo();

    /** Steps forward and redoes the action now at the position; false when there is nothing to redo. */
    virtual bool redo();

    /** Removes every action; the position becomes -1. */
    virtual void clear();

    [[nodiscard]] int getNumActions() const noexcept { return history.size(); }
    [[nodiscard]] int getPosition() const noexcept { return position; }

    /** The action at index (0 is the oldest), or null. */
    [[nodiscard]] const Action* getAction(int index) const noexcept;

protected:
    virtual void undoAction(const Action& action) = 0;
    virtual void redoAction(const Action& action) = 0;

private:
    LinkedList<Action> history;
    int position = -1;
};

} // namespace Ferrox
