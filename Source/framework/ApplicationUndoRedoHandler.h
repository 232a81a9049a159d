#pragma once

#include "core/HashMap.h"
#include "framework/AbstractUndoRedoHandler.h"

#include <atomic>
#include <cstdint>

namespace Ferrox::juce_ext
{

class AudioApplication;

/** The application's undo history of host-parameter gestures and undoable program-metadata changes: a gesture
    that moved its parameter is one "Parameter" action, a metadata change one "Metadata" action. Undo and redo
    set the parameter notifying the host, or the metadata through the application.

    Threads: the history is the message thread's alone. A program applied on another thread (a host's restore)
    asks for it to be dropped (dropHistory()), which the message thread does before its next use of it: from
    then on nothing recorded before the program was applied can be undone or redone, nor a gesture begun before
    it recorded. @messageThread (dropHistory() @anyThread) */
class ApplicationUndoRedoHandler : public AbstractUndoRedoHandler
{
public:
    explicit ApplicationUndoRedoHandler(AudioApplication& owner);

    /** A host parameter's change gesture began or ended; an unknown index is ignored. */
    void gestureChanged(int parameterIndex, bool starting);

    [[nodiscard]] int getNumPendingGestures() const noexcept { return pendingGestures.size(); }

    /** Asks for the history and the gestures in progress to be dropped: a program was applied. Never touches
        the history itself, so a host's thread may call it while the message thread undoes. @anyThread */
    void dropHistory() noexcept { dropsRequested.fetch_add(1, std::memory_order_acq_rel); }

    void addAction(const Action& action) override;
    [[nodiscard]] bool canUndo() const noexcept override;
    [[nodiscard]] bool canRedo() const noexcept override;
    bool undo() override;
    bool redo() override;
    void clear() override;

protected:
    void undoAction(const Action& action) override;
    void redoAction(const Action& action) override;

private:
    void apply(const Action& action, const Variant& value);
    [[nodiscard]] bool isDropRequested() const noexcept
    {
        return dropsRequested.load(std::memory_order_acquire) != dropsTaken;
    }
    /** Drops the history when a drop was asked for since the last one taken. */
    void takeDrop();

    AudioApplication& application;
    HashMap<int, Action> pendingGestures { 16, 0.75f };
    std::atomic<std::uint64_t> dropsRequested { 0 };
    std::uint64_t dropsTaken = 0;
};

} // namespace Ferrox::juce_ext
