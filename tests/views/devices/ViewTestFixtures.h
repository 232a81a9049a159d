#pragma once

#include "editor/EditorFixtures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace Ferrox::test
{
/** Serves made-up images by entry name to the views (and nothing else), for the life of the object. */
class ScopedImageProvider
{
public:
    explicit ScopedImageProvider(std::map<juce::String, juce::Image> images);
    ~ScopedImageProvider();

private:
    std::map<juce::String, juce::Image> images;
};

/** The committed resource archive as the views' image and drawable source, for the life of the object; the
    images it decoded leave the image cache with it. */
class ScopedArchiveImages
{
public:
    ScopedArchiveImages();
    ~ScopedArchiveImages();
};

/** A film strip of `frames` frames, each `width` x `frameHeight`, frame i filled with red level i (alpha 1). */
juce::Image numberedStrip(int frames, int width, int frameHeight);

/** Clicks a button the way a left mouse click does (press and release inside it). */
void clickWithMouse(juce::Button& button);
} // namespace Ferrox::test
