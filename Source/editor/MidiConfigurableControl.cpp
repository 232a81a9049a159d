#include "editor/MidiConfigurableControl.h"

void MidiConfigurableControl::setMidiLearnListener(Ferrox::MidiLearnListener* listener)
{
    if (learnListener == nullptr)
    {
        bool hasEntries = false;
        for (juce::PopupMenu::MenuItemIterator it(getMenu()); it.next();)
            hasEntries = hasEntries || it.getItem().text == presetItemText;
        if (!hasEntries)
        {
            addMenuSeparator();
            addMenuItem(presetItemText, [this] { requestMidiLearn(0); });
            addMenuItem(globalItemText, [this] { requestMidiLearn(1); });
            addMenuSeparator();
        }
    }
    learnListener = listener;
}

void MidiConfigurableControl::bindMidiLearn(Ferrox::MidiLearnListener* listener, const MidiLearnTarget& target,
                                            const MidiLearnHook* hook)
{
    setMidiLearnListener(listener);
    learnTarget = target;
    learnHook = hook;
}

void MidiConfigurableControl::requestMidiLearn(int scope)
{
    if (learnListener == nullptr)
        return;
    Ferrox::MidiLearnRequest request;
    request.scope = scope;
    request.target = learnTarget.parameterIndex;
    request.min = learnTarget.minimum;
    request.max = learnTarget.maximum;
    request.data = learnTarget.data;
    request.tap = learnTarget.tap;
    if (learnHook != nullptr && *learnHook)
        (*learnHook)(request);
    learnListener->midiLearnRequested(request);
}

const ConfigurableControl::ConfigurationMenuItemStatusChecker&
MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker()
{
    static const ConfigurationMenuItemStatusChecker checker { [](int, const juce::String& text)
                                                              { return text != presetItemText; },
                                                              {} };
    return checker;
}
