#pragma once

#include "core/Set.h"
#include "framework/MidiBinding.h"

namespace Ferrox
{

class MidiBindingChangeBroadcaster;

/** Hears of learned, edited and removed bindings. @messageThread */
class MidiBindingChangeListener
{
public:
    /** What happened to a binding. */
    enum Change
    {
        added = 0,
        minimumChanged = 1,
        maximumChanged = 2,
        removed = 4
    };

    virtual ~MidiBindingChangeListener() = default;

    virtual void controlChangeBindingChanged(MidiBindingChangeBroadcaster*, const MidiBinding&, Change) {}
    virtual void programChangeBindingChanged(MidiBindingChangeBroadcaster*, const MidiBinding&, Change) {}
};

/** Keeps its listeners in the order they were added, each once; it does not own them. @messageThread */
class MidiBindingChangeBroadcaster
{
public:
    virtual ~MidiBindingChangeBroadcaster() = default;

    /** Ignored when the listener is already added. */
    virtual void addListener(MidiBindingChangeListener* listener) { listeners.add(listener); }
    virtual void removeListener(MidiBindingChangeListener* listener) { listeners.removeAllMatches(listener); }

protected:
    Set<MidiBindingChangeListener*> listeners;
};

} // namespace Ferrox
