#pragma once

#include "online/interfaces/PluginProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{

/** Implemented by the plug-in editor component: the online views find it among their ancestors, use it as the
    parent of their alerts and progress windows and reach the processor's services through it. @messageThread */
class EditorHostInterface
{
public:
    virtual ~EditorHostInterface() = default;

    /** The processor's services for the exchange views; null when the processor offers none. */
    [[nodiscard]] virtual PluginProcessorInterface* getPluginProcessorInterface() = 0;
};

/** The first component, starting at `component` itself and walking up its parents, that is an editor host;
    null for a null pointer or when there is none. @messageThread */
[[nodiscard]] inline juce::Component* findEnclosingEditor(juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<EditorHostInterface*>(c) != nullptr)
            return c;
    return nullptr;
}

/** The processor services of the enclosing editor (see findEnclosingEditor); null without an editor. */
[[nodiscard]] inline PluginProcessorInterface* findPluginProcessorInterface(juce::Component* component)
{
    auto* editor = dynamic_cast<EditorHostInterface*>(findEnclosingEditor(component));
    return editor != nullptr ? editor->getPluginProcessorInterface() : nullptr;
}

} // namespace Ferrox
