#include "editor/MenuTypingHold.h"

namespace
{
// Longer than any result callback takes; keys are only ever held for a message or two.
constexpr int longestHoldMs = 1000;

/** Starts the hold when its item is chosen, inside the menu's closing and before its result is sent. */
class HoldOnChoice : public juce::PopupMenu::CustomCallback
{
public:
    explicit HoldOnChoice(std::function<void()> onChoice)
        : choose(std::move(onChoice))
    {
    }

    bool menuItemTriggered() override
    {
        choose();
        return true;
    }

private:
    std::function<void()> choose;
};
} // namespace

MenuTypingHold::MenuTypingHold(juce::Component& holdingOwner)
    : owner(holdingOwner)
{
    setWantsKeyboardFocus(false);
    setInterceptsMouseClicks(false, false);
}

MenuTypingHold::~MenuTypingHold()
{
    stopTimer();
    if (isCurrentlyModal(false))
        exitModalState(0);
}

void MenuTypingHold::showMenu(juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                              std::function<void(int)> onResult)
{
    // The component's pointer tells whether the hold still exists (its base is private, so no cast back).
    juce::Component::SafePointer<juce::Component> alive(this);
    const juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomCallback> startHold = new HoldOnChoice(
        [alive, this]
        {
            if (alive != nullptr)
                hold();
        });
    for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
        if (items.getItem().customCallback == nullptr)
            items.getItem().customCallback = startHold;
    menu.showMenuAsync(options,
                       [alive, this, onResult = std::move(onResult)](int result)
                       {
                           onResult(result);
                           if (alive != nullptr)
                               release();
                       });
}

void MenuTypingHold::holdFromClicks(juce::Button& button)
{
    juce::Component::SafePointer<juce::Component> alive(this);
    button.onClick = [alive, this, click = std::move(button.onClick)]
    {
        if (click)
            click();
        if (alive != nullptr)
            hold();
    };
}

void MenuTypingHold::hold()
{
    if (isCurrentlyModal(false))
        return;
    keys.clear();
    owner.addChildComponent(this);
    enterModalState(false, nullptr, false);
    startTimer(longestHoldMs);
}

void MenuTypingHold::release()
{
    stopTimer();
    if (!isCurrentlyModal(false))
        return;
    exitModalState(0);
    setVisible(false);
    const auto held = std::move(keys);
    keys.clear();
    // A key may close or delete what it reaches, this hold's owner included.
    juce::Component::SafePointer<juce::Component> self(this);
    for (const auto& key : held)
    {
        auto* peer = self != nullptr ? self->getPeer() : nullptr;
        if (peer == nullptr)
            return;
        (void)peer->handleKeyPress(key);
    }
}

bool MenuTypingHold::keyPressed(const juce::KeyPress& key)
{
    keys.add(key);
    return true;
}

bool MenuTypingHold::keyStateChanged(bool)
{
    return true;
}
