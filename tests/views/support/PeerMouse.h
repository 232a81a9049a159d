#pragma once

#include "support/ModalAlertDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Ferrox::test
{

/** Sends real mouse events through the peer of a top-level window, as the operating system would: the window's
    hit tests and enter and exit tracking decide which component gets them. Each press is later than the
    double-click interval after the previous one, so every click is a first click. @messageThread */
class PeerMouse
{
public:
    explicit PeerMouse(juce::Component& topLevel)
        : window(topLevel)
    {
    }

    /** Moves the mouse (no button) to a point of `target`, its centre by default. */
    void moveTo(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt)
    {
        send(pointIn(target, point), juce::ModifierKeys());
    }
    void press(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt,
               int buttonModifier = juce::ModifierKeys::leftButtonModifier)
    {
        time = juce::jmax(time + 1000, juce::Time::getMillisecondCounter());
        send(pointIn(target, point), juce::ModifierKeys(buttonModifier));
    }
    void release(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt)
    {
        send(pointIn(target, point), juce::ModifierKeys());
    }
    /** Move, press and release at one point, then lets posted messages run. */
    void click(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt)
    {
        moveTo(target, point);
        press(target, point);
        release(target, point);
        pumpMessagesFor(30);
    }
    /** The same with the right button, which opens a control's menu. */
    void rightClick(juce::Component& target, std::optional<juce::Point<int>> point = std::nullopt)
    {
        moveTo(target, point);
        press(target, point, juce::ModifierKeys::rightButtonModifier);
        release(target, point);
        pumpMessagesFor(30);
    }

private:
    juce::Point<float> pointIn(juce::Component& target, std::optional<juce::Point<int>> point) const
    {
        return window.getLocalPoint(&target, point.value_or(target.getLocalBounds().getCentre())).toFloat();
    }
    void send(juce::Point<float> p, juce::ModifierKeys modifiers)
    {
        time += 5;
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, modifiers, 0.0f, 0.0f, time);
    }

    juce::Component& window;
    juce::uint32 time = 0;
};

} // namespace Ferrox::test
