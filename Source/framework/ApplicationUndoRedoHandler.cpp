#include "framework/ApplicationUndoRedoHandler.h"

#include "framework/AudioApplication.h"

namespace Ferrox::juce_ext
{
namespace
{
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

void ApplicationUndoRedoHandler::gestureChanged(int parameterIndex, bool starting)
{
    auto* parameter = hostParameter(application, parameterIndex);

    if (parameter == nullptr)
        return;

    if (starting)
    {
        pendingGestures.put(parameterIndex,
                            Action { Variant("Parameter"), Variant(parameterIndex),
                                     Variant(static_cast<double>(parameter->getValue())), Variant(0.0) });
        return;
    }

    if (auto* pending = pendingGestures.findValue(parameterIndex))
    {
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
