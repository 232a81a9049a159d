#pragma once

#include "editor/AutoResizableLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small text panel for a call-out box: one label inset by 5 % of the panel's height on every side. The owner
    sets the label's text, font and justification and the panel's size. @messageThread */
class CallOutBoxLabelComponent : public juce::Component
{
public:
    CallOutBoxLabelComponent();
    ~CallOutBoxLabelComponent() override;

    void resized() override;

    [[nodiscard]] AutoResizableLabel& getLabel() noexcept { return label; }

    /** A panel of 0.6 x 0.2 of `page`'s current size showing `text`, launched in a call-out box pointing at
        `target` (a child of `page`); the box owns the panel. */
    static void launch(juce::Component& page, juce::Component& target, const juce::String& text);

private:
    AutoResizableLabel label { {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CallOutBoxLabelComponent)
};
