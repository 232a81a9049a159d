#pragma once

#include "core/HashMap.h"
#include "framework/AbstractUndoRedoHandler.h"

namespace Ferrox::juce_ext
{

class AudioApplication;

/** The application's undo history of host-parameter gestures and undoable program-metadata changes: a gesture
    that moved its parameter is one "Parameter" action, a metadata change one "Metadata" action. Undo and redo
    set the parameter notifying the host, or the metadata through the application. @messageThread */
class ApplicationUndoRedoHandler : public AbstractUndoRedoHandler
{
public:
    explicit ApplicationUndoRedoHandler(AudioApplication& owner);

    /** A host parameter's change gesture began or ended; an unknown index is ignored. */
    void gestureChanged(int parameterIndex, bool starting);

    [[nodiscard]] int getNumPendingGestures() const noexcept { return pendingGestures.size(); }

protected:
    void undoAction(const Action& action) override;
    void redoAction(const Action& action) override;

private:
    void apply(const Action& action, const Variant& value);

    AudioApplication& application;
    HashMap<int, Action> pendingGestures { 16, 0.75f };
};

} // namespace Ferrox::juce_ext
