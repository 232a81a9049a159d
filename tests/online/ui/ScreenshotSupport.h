#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox::test
{

/** Paints a component (and its children) into a transparent image of its size. */
inline juce::Image paintComponentImage(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true, juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

/** Paints a component (and its children) into an opaque image over a background and writes it as
    "<name>.png" into the test's screenshot folder; returns the image. */
inline juce::Image saveScreenshot(juce::Component& component, const juce::String& name,
                                  juce::Colour background = juce::Colour(0xff202020))
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(background);
        component.paintEntireComponent(g, true);
    }
    const juce::File folder(BREVANT_SCREENSHOT_DIR);
    (void)folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    (void)file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, stream);
    return image;
}

} // namespace Ferrox::test
