#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Where the look-and-feels get their theme images from: a function from an entry name of the product's
    resource archive to the decoded image (null when the entry is missing).

    Until another provider is installed, the product's resource loader serves the images of the archive in the
    shared data folder; a missing archive or entry gives a null image, which callers treat as "draw nothing".
    Tests and tools install a reader of an archive file.
    @messageThread */
namespace ThemeImageSource
{
using Provider = std::function<juce::Image(const juce::String& entryName)>;

/** Replaces the provider (an empty one gives null images). */
void setProvider(Provider provider);

/** The image of the entry, or a null image. */
[[nodiscard]] juce::Image getImage(const juce::String& entryName);

/** Where drawables (SVG entries) come from: a new drawable of the entry, or null. */
using DrawableProvider = std::function<std::unique_ptr<juce::Drawable>(const juce::String& entryName)>;

/** Replaces the drawable provider (an empty one gives null drawables). */
void setDrawableProvider(DrawableProvider provider);

/** A new drawable of the entry, or null. */
[[nodiscard]] std::unique_ptr<juce::Drawable> getDrawable(const juce::String& entryName);

/** Drawables of a resource archive file, read like fromArchiveFile(). */
[[nodiscard]] DrawableProvider drawablesFromArchiveFile(const juce::File& archive);

/** A provider that reads a resource archive file ("<name>.rsc") once through the content library's resource
    loader, then decodes entries on request through JUCE's image cache. A missing or unreadable file gives a
    provider with no entries. */
[[nodiscard]] Provider fromArchiveFile(const juce::File& archive);
} // namespace ThemeImageSource
