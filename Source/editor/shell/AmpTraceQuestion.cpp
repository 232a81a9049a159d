/*
 * Asks for confirmation in a modal alert without blocking the caller. ask builds the alert and its
 * toggle and hands the result to the callback; close and the destructor end a pending question
 * with result 0, the same as Cancel.
 */
#include "editor/shell/AmpTraceQuestion.h"

#include "editor/BrevantVariantLookAndFeels.h"

AmpTraceQuestion::AmpTraceQuestion() = default;

AmpTraceQuestion::~AmpTraceQuestion()
{
    if (alert != nullptr && alert->isCurrentlyModal(false))
        alert->exitModalState(0);
}

void AmpTraceQuestion::ask(juce::Component* associatedComponent, std::function<void(int result)> answered)
{
    alert = std::make_unique<juce::AlertWindow>(
        "Loading Amp Trace",
        "Loading an amp trace whilst a pack preset is loaded\nwill first reset the current preset.\n\n"
        "Do you wish to continue?",
        juce::MessageBoxIconType::NoIcon, associatedComponent);
    alert->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    alert->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->setEscapeKeyCancels(true);
    dontAskAgain = std::make_unique<juce::ToggleButton>("Don't ask again");
    dontAskAgain->setName({});
    dontAskAgain->setSize(toggleWidth, toggleHeight);
    dontAskAgain->setLookAndFeel(&BrevantAltToggleButtonLookAndFeel::getInstance());
    // The alert does not take ownership of a custom component, so dontAskAgain has to keep the
    // toggle alive.
    alert->addCustomComponent(dontAskAgain.get());
    // The final false stops JUCE from deleting the alert on dismissal; the unique_ptr owns it.
    alert->enterModalState(true, juce::ModalCallbackFunction::create(std::move(answered)), false);
}

void AmpTraceQuestion::close()
{
    if (alert == nullptr)
        return;
    if (alert->isCurrentlyModal(false))
        alert->exitModalState(0);
    alert->setVisible(false);
}

bool AmpTraceQuestion::dontAskAgainChosen() const noexcept
{
    // The toggle survives close(), so its state stays readable until the next ask().
    return dontAskAgain != nullptr && dontAskAgain->getToggleState();
}
