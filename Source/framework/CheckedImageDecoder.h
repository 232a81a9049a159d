#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace Ferrox
{

/** The one decoder for images that come from outside the program: pack covers, downloaded profile pictures,
    resource archive entries, pictures the user picks and theme images.

    PNG is read through libpng's simplified API and JPEG through libjpeg with an error handler that jumps out,
    so a damaged file fails instead of taking the process down. Any other format (GIF included) is refused.
    The dimensions are checked against maxSide and maxPixels before any pixel memory is allocated.

    A refused or damaged image gives a null juce::Image, which callers treat as a missing image; the failure is
    written to the log once per source name. Every image is returned as premultiplied ARGB. @anyThread
*/
namespace CheckedImageDecoder
{

/** The longest side accepted, in pixels: knob film strips stack their frames along one side. */
inline constexpr int maxSide = 65536;

/** The largest width × height accepted (128 MiB of ARGB pixels). */
inline constexpr std::int64_t maxPixels = std::int64_t(1) << 25;

/** The largest file decodeFile() reads. */
inline constexpr std::int64_t maxFileBytes = std::int64_t(64) << 20;

/** Decodes PNG or JPEG bytes; `sourceName` names the origin in the log. A null image on any failure. */
[[nodiscard]] juce::Image decode(const void* data, std::size_t size, const juce::String& sourceName);

/** decode() of a whole file (at most maxFileBytes); a null image when it cannot be read. */
[[nodiscard]] juce::Image decodeFile(const juce::File& file);

/** decode() through juce::ImageCache, keyed on the data's address as juce::ImageCache::getFromMemory is: for
    bytes that stay at one address while they are used (archive entries). */
[[nodiscard]] juce::Image decodeCached(const void* data, std::size_t size, const juce::String& sourceName);

/** decode() through juce::ImageCache of bytes that the image holds, keyed on their content, so entries with
    equal bytes share one image. The header is read at once (a null image when it is refused), the pixels only
    when first read, drawn, copied or written, and then kept while the image lives: theme images take memory
    only once they are shown. A body that fails to decode then leaves the pixels transparent (logged once). */
[[nodiscard]] juce::Image decodeCachedWhenRead(std::shared_ptr<const juce::MemoryBlock> bytes,
                                               const juce::String& sourceName);

/** A drawable of an image that decode() accepts, or of SVG text within Ferrox::SvgSubsetReader's subset; null
    otherwise. */
[[nodiscard]] std::unique_ptr<juce::Drawable> decodeDrawable(const void* data, std::size_t size,
                                                             const juce::String& sourceName);

} // namespace CheckedImageDecoder
} // namespace Ferrox
