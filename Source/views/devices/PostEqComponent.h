#pragma once

#include "views/devices/DeviceView.h"

/** The "EQ" device view: the post equaliser's thirteen knobs (parameters 62..74) and its on/off switch
    (parameter 9) over artwork that shows the EQ on or off.

    The compact layout (while a browser takes the lower half of the device area) moves the two rows of controls
    up and shows only the middle half of the artwork; the base size and scale stay. Base size 1089 x 637, not
    opaque. Message thread only. */
class PostEqComponent : public DeviceView
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;
    static constexpr int statusParameter = 9;
    /** The switch's row in the control table (after the thirteen knobs). */
    static constexpr int switchRow = 13;

    PostEqComponent(BrevantProcessorInterface& processor, const juce::String& componentName);

    /** Stores the flag, repaints and lays the view out again. */
    void setCompactLayout(bool compact);
    [[nodiscard]] bool isCompactLayout() const noexcept { return compact; }

    /** The artwork's source rectangle for an image of that size in the current layout. */
    [[nodiscard]] juce::Rectangle<int> sourceArea(int imageWidth, int imageHeight) const noexcept;

    void paint(juce::Graphics&) override;
    void refreshAll() override;

    /** The control table in the normal layout. */
    [[nodiscard]] static DeviceControlTable makeControlTable();

private:
    void placeRows();

    bool compact = false;
};
