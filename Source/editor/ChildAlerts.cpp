/*
 * Builds JUCE alert windows as hidden children of a view, adds their buttons, then makes them
 * modal without blocking, so the answer arrives later through a callback. The show functions share
 * one path: makeChildAlertWindow() creates and parents the alert, the buttons are added, and
 * showAlertWindowAsync() sizes, centres and starts it. That order matters, because the last step
 * reads the alert's parent and its finished size. ModalFinishHandler then carries the result back
 * and settles who releases the alert, the callback and the custom component.
 */
#include "editor/ChildAlerts.h"

#include <memory>

namespace
{
/** Owns the caller's callback and custom component; forwards the result only while the parent exists.

    When the parent is deleted while the alert is open, JUCE's modal manager cancels the alert and drops its
    auto-delete (the alert was the parent's child): the alert would then be leaked, so it is deleted here. */
class ModalFinishHandler : public juce::ModalComponentManager::Callback
{
public:
    // Reads the parent once, here, so the alert must already be a child when the handler is made;
    // an alert without a parent would finish as if its parent had been deleted, and the callback
    // would not run.
    ModalFinishHandler(juce::AlertWindow* w, juce::ModalComponentManager::Callback* cb, juce::Component* custom,
                       bool keep)
        : callback(cb)
        , customComponent(custom)
        , parent(w->getParentComponent())
        , keepWindow(keep)
        , window(w)
    {
    }

    void modalStateFinished(int result) override
    {
        if (parent != nullptr)
        {
            // Runs before the custom component is released below, so the callback can still read
            // what the user entered in it.
            if (callback != nullptr)
                callback->modalStateFinished(result);
            // Without keepWindow nothing is done to the alert here, as JUCE deletes it once its
            // modal callbacks have run.
            if (keepWindow && window != nullptr)
                parent->removeChildComponent(window.getComponent());
        }
        else if (!keepWindow)
        {
            window.deleteAndZero();
        }
        customComponent.reset();
        callback.reset();
    }

private:
    std::unique_ptr<juce::ModalComponentManager::Callback> callback;
    std::unique_ptr<juce::Component> customComponent;
    // Clears itself when the parent is deleted, which is how modalStateFinished() tells the two
    // endings apart.
    juce::Component::SafePointer<juce::Component> parent;
    bool keepWindow;
    // The window may be deleted by its owner while it is open (the progress window does so).
    juce::Component::SafePointer<juce::AlertWindow> window;
};

// Adds the buttons in list order before the alert is shown: AlertWindow lays itself out again
// whenever a button is added, which would discard the extra height.
juce::AlertWindow* showWithButtons(juce::MessageBoxIconType iconType, const juce::String& title,
                                   const juce::String& message,
                                   std::initializer_list<std::tuple<juce::String, int, juce::KeyPress>> buttons,
                                   juce::Component* parent, juce::ModalComponentManager::Callback* callback,
                                   juce::LookAndFeel* lookAndFeel, bool keepWindow, int extraHeight)
{
    auto* alert = makeChildAlertWindow(iconType, title, message, parent, lookAndFeel);
    for (const auto& [text, result, key] : buttons)
        alert->addButton(text, result, key);
    showAlertWindowAsync(alert, callback, keepWindow, nullptr, extraHeight);
    return alert;
}

const juce::KeyPress returnKey(juce::KeyPress::returnKey);
const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
} // namespace

juce::AlertWindow* makeChildAlertWindow(juce::MessageBoxIconType iconType, const juce::String& title,
                                        const juce::String& message, juce::Component* parent,
                                        juce::LookAndFeel* lookAndFeel)
{
    // A parent is a precondition, as the next line dereferences it; the assertion checks this in
    // debug builds only.
    jassert(parent != nullptr);
    auto* alert = new juce::AlertWindow(title, message, iconType, parent->getTopLevelComponent());
    // AlertWindow creates itself as a desktop window; adding it to the parent takes it off the
    // desktop, so from here its position is in the parent's coordinates.
    parent->addChildComponent(alert);
    alert->setLookAndFeel(lookAndFeel != nullptr ? lookAndFeel : &parent->getLookAndFeel());
    alert->setDropShadowEnabled(true);
    alert->setAlwaysOnTop(true);
    alert->setOpaque(false);
    return alert;
}

void showAlertWindowAsync(juce::AlertWindow* alert, juce::ModalComponentManager::Callback* callback, bool keepWindow,
                          juce::Component* customComponent, int extraHeight)
{
    // Added to the size that the buttons and components gave it: an alert laid out 150 high opens
    // at 158 with an extraHeight of 8. Centring comes after, or the growth would all hang below
    // the centre.
    alert->setSize(alert->getWidth(), alert->getHeight() + extraHeight);
    if (auto* parent = alert->getParentComponent())
        alert->setCentrePosition(parent->getLocalBounds().getCentre());
    // Entering the modal state also makes the hidden alert visible and asks for the keyboard
    // focus, which its shortcuts depend on. JUCE owns the handler from here.
    alert->enterModalState(true, new ModalFinishHandler(alert, callback, customComponent, keepWindow), !keepWindow);
}

juce::AlertWindow* showMessageAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                    const juce::String& message, const juce::String& buttonText,
                                    juce::Component* parent, juce::ModalComponentManager::Callback* callback,
                                    juce::LookAndFeel* lookAndFeel, bool keepWindow, int extraHeight)
{
    auto* alert = makeChildAlertWindow(iconType, title, message, parent, lookAndFeel);
    // Both keys share the one result, so the callback cannot tell Return from Escape or a click.
    alert->addButton(buttonText, 0, returnKey, escapeKey);
    showAlertWindowAsync(alert, callback, keepWindow, nullptr, extraHeight);
    return alert;
}

juce::AlertWindow* showConfirmAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                    const juce::String& message, const juce::String& firstButtonText,
                                    const juce::String& secondButtonText, juce::Component* parent,
                                    juce::ModalComponentManager::Callback* callback, juce::LookAndFeel* lookAndFeel,
                                    bool keepWindow, int extraHeight)
{
    return showWithButtons(iconType, title, message,
                           { { firstButtonText, 1, returnKey }, { secondButtonText, 0, escapeKey } }, parent, callback,
                           lookAndFeel, keepWindow, extraHeight);
}

juce::AlertWindow* showThreeButtonAlert(juce::MessageBoxIconType iconType, const juce::String& title,
                                        const juce::String& message, const juce::String& firstButtonText,
                                        const juce::String& secondButtonText, const juce::String& thirdButtonText,
                                        juce::Component* parent, juce::ModalComponentManager::Callback* callback,
                                        juce::LookAndFeel* lookAndFeel, bool keepWindow, int extraHeight)
{
    // The default-constructed KeyPress matches no key, so no shortcut leads to result 2.
    return showWithButtons(iconType, title, message,
                           { { firstButtonText, 1, returnKey },
                             { secondButtonText, 2, juce::KeyPress() },
                             { thirdButtonText, 0, escapeKey } },
                           parent, callback, lookAndFeel, keepWindow, extraHeight);
}
