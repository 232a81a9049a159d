/*
 * Turns parameter gestures into undo steps and replays steps on the application's parameters and
 * program metadata. A request to drop the history only raises a counter; the history is emptied
 * when the next changing call compares that counter with the last value it handled. Until then the
 * queries answer as if the history were empty.
 */
#include "framework/ApplicationUndoRedoHandler.h"

#include "framework/AudioApplication.h"

namespace Ferrox::juce_ext
{
namespace
{
// A recorded index may not fit the current parameter list, so an index out of range gives null and
// callers do nothing.
juce::AudioProcessorParameter* hostParameter(const AudioApplication& application, int index) noexcept
{
    const auto& parameters = application.getParameters();
    return juce::isPositiveAndBelow(index, parameters.size()) ? parameters.getUnchecked(index) : nullptr;
}
} // namespace

ApplicationUndoRedoHandler::ApplicationUndoRedoHandler(AudioApplication& owner)
    : application(owner)
{
}

void ApplicationUndoRedoHandler::takeDrop()
{
    // Several requests since the last check lead to a single clear, because only the latest count
    // is remembered.
    const auto requested = dropsRequested.load(std::memory_order_acquire);
    if (requested == dropsTaken)
        return;
    dropsTaken = requested;
    AbstractUndoRedoHandler::clear();
    // Open gestures go too, so the end of one begun before the drop finds no start and records
    // nothing.
    pendingGestures.clear();
}

void ApplicationUndoRedoHandler::addAction(const Action& action)
{
    takeDrop();
    AbstractUndoRedoHandler::addAction(action);
}

bool ApplicationUndoRedoHandler::canUndo() const noexcept
{
    // A const query cannot empty the history itself, so a waiting drop simply counts as nothing to
    // undo.
    return !isDropRequested() && AbstractUndoRedoHandler::canUndo();
}

bool ApplicationUndoRedoHandler::canRedo() const noexcept
{
    return !isDropRequested() && AbstractUndoRedoHandler::canRedo();
}

bool ApplicationUndoRedoHandler::undo()
{
    // With a drop waiting, the history is emptied first and the base call then returns false.
    takeDrop();
    return AbstractUndoRedoHandler::undo();
}

bool ApplicationUndoRedoHandler::redo()
{
    takeDrop();
    return AbstractUndoRedoHandler::redo();
}

void ApplicationUndoRedoHandler::clear()
{
    // Taken here as well, otherwise the request would stay open and later wipe actions recorded
    // after this clear.
    takeDrop();
    AbstractUndoRedoHandler::clear();
}

void ApplicationUndoRedoHandler::gestureChanged(int parameterIndex, bool starting)
{
    // A gesture begun before a program was applied would record the value of the program it replaced.
    takeDrop();
    auto* parameter = hostParameter(application, parameterIndex);

    if (parameter == nullptr)
        return;

    if (starting)
    {
        // Only the old value matters at this point; the 0.0 is a filler until the gesture ends.
        pendingGestures.put(parameterIndex,
                            Action { Variant("Parameter"), Variant(parameterIndex),
                                     Variant(static_cast<double>(parameter->getValue())), Variant(0.0) });
        return;
    }

    if (auto* pending = pendingGestures.findValue(parameterIndex))
    {
        // Copied because removing the entry ends the life of what pending points to. A drag from
        // 0.25 to 0.75 becomes one action however many values lie between.
        auto action = *pending;
        action.newValue = Variant(static_cast<double>(parameter->getValue()));
        pendingGestures.remove(parameterIndex);
        // A gesture that left the value where it was (a click without a move, a switch already on) is no step.
        if (action.newValue.getDouble() != action.oldValue.getDouble())
            addAction(action);
    }
}

void ApplicationUndoRedoHandler::undoAction(const Action& action)
{
    apply(action, action.oldValue);
}

void ApplicationUndoRedoHandler::redoAction(const Action& action)
{
    apply(action, action.newValue);
}

// Shared by both directions, which differ only in the value passed. A parameter is set without a
// gesture, so the replay does not record itself as a new step; an action of another type has no
// effect.
void ApplicationUndoRedoHandler::apply(const Action& action, const Variant& value)
{
    const auto& type = action.type.getStringReference();

    if (type == String("Parameter"))
    {
        if (auto* parameter = hostParameter(application, action.target.getInt()))
            parameter->setValueNotifyingHost(static_cast<float>(value.getDouble()));
    }
    else if (type == String("Metadata"))
    {
        (void)application.setProgramMetadata(action.target.getStringReference(), value);
    }
}

} // namespace Ferrox::juce_ext
