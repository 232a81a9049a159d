/*
 * Drives modal JUCE alerts from a test that itself runs on the message thread, where a plain wait
 * would keep the alert from working. The waiting functions pump the loop until an alert with
 * buttons is up, then read, dismiss or click it. Answering needs two more pumps: one until the
 * window is no longer modal, and one for the result handlers that are posted after that.
 */
#include "support/ModalAlertDriver.h"

namespace Ferrox::test
{

bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done())
    {
        // The predicate is asked once more at the deadline, so the result is its state on return.
        if (juce::Time::getMillisecondCounter() > end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void pumpMessagesFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

juce::AlertWindow* findModalAlert()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(i)))
            return alert;
    return nullptr;
}

juce::AlertWindow* findAnswerableAlert()
{
    // Index 0 is the front-most component. A progress alert without buttons is skipped, even when
    // it covers an answerable one.
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(modal->getModalComponent(i));
            alert != nullptr && alert->getNumButtons() > 0)
            return alert;
    return nullptr;
}

AlertContents readAlert(juce::AlertWindow& alert)
{
    AlertContents contents;
    contents.title = alert.getName();
    // JUCE keeps the message private; its accessible description is the title, ". " and the message.
    const auto prefix = alert.getName() + ". ";
    const auto description = alert.getDescription();
    // Title "Save" with description "Save. Disk full" gives "Disk full"; without that prefix the
    // message stays empty.
    contents.message = description.startsWith(prefix) ? description.substring(prefix.length()) : juce::String();
    contents.icon = alert.getAlertType();
    for (int i = 0; i < alert.getNumButtons(); ++i)
        contents.buttons.add(alert.getButton(i)->getButtonText());
    return contents;
}

std::optional<AlertContents> waitForModalAlert(int timeoutMs)
{
    if (!pumpMessagesUntil([] { return findAnswerableAlert() != nullptr; }, timeoutMs))
        return std::nullopt;
    // No messages run between the successful wait and this second lookup, so it finds an alert
    // again.
    return readAlert(*findAnswerableAlert());
}

bool answerModalAlert(int result, int timeoutMs)
{
    if (!pumpMessagesUntil([] { return findAnswerableAlert() != nullptr; }, timeoutMs))
        return false;
    // The window can be deleted while messages are pumped. The safe pointer then turns null, which
    // the wait below also counts as closed.
    juce::Component::SafePointer<juce::AlertWindow> alert(findAnswerableAlert());
    alert->exitModalState(result);
    const bool closed = pumpMessagesUntil([&] { return alert == nullptr || !alert->isCurrentlyModal(); }, timeoutMs);
    pumpMessagesFor(20); // the modal manager calls the result handlers asynchronously
    return closed;
}

bool clickModalAlertButton(const juce::String& buttonText, int timeoutMs)
{
    if (!pumpMessagesUntil([] { return findAnswerableAlert() != nullptr; }, timeoutMs))
        return false;
    juce::Component::SafePointer<juce::AlertWindow> alert(findAnswerableAlert());
    auto* button = alert->getButton(buttonText);
    if (button == nullptr)
        return false;
    // The click is posted, not run here, so it takes effect in the pump below.
    button->triggerClick();
    const bool closed = pumpMessagesUntil([&] { return alert == nullptr || !alert->isCurrentlyModal(); }, timeoutMs);
    pumpMessagesFor(20); // the modal manager calls the result handlers asynchronously
    return closed;
}

void putOnDesktop(juce::Component& component, int width, int height)
{
    component.setSize(width, height);
    component.addToDesktop(0);
    component.setVisible(true);
}

} // namespace Ferrox::test
