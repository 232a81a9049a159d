#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string_view>

namespace Ferrox
{

/** Reads the small SVG subset the product's own artwork uses into drawables, without JUCE's XML or SVG readers.

    The text is read by a bounded tokenizer: an optional XML declaration and comments around one root <svg>,
    elements nested at most maxDepth deep, quoted attribute values with the five predefined entities, and text
    only inside <title> and <desc> (which draw nothing). DOCTYPE, CDATA, processing instructions, other entities
    and any element or attribute outside the subset refuse the whole file.

    Elements: <svg> (width, height, viewBox), <g>, <path> (every command, absolute and relative, implicit repeats,
    arcs), <rect> (rx, ry), <circle>, <ellipse>, <line>. Presentation attributes, inherited from the enclosing
    elements: fill, fill-opacity, fill-rule, stroke, stroke-opacity, stroke-width, stroke-linecap,
    stroke-linejoin, opacity; colours are #rgb, #rrggbb, black, white or none. transform takes matrix, translate,
    scale, rotate, skewX and skewY.

    The drawable has the shape juce::Drawable::createFromSVG gives such a file: a juce::DrawableComposite whose
    content area is the viewBox (or 0 0 width height), holding a juce::DrawablePath per shape with its transform
    applied to the path and the stroke width scaled with it, and a composite per group. Numbers beyond
    maxCoordinate, and shapes reaching further than the content area's larger side beyond any of its edges, are
    refused, so no drawn coordinate can overflow. @anyThread
*/
namespace SvgSubsetReader
{

/** The deepest element nesting accepted, the root included. */
inline constexpr int maxDepth = 32;

/** The largest magnitude of any number in the text. */
inline constexpr double maxCoordinate = 1.0e6;

/** The longest text accepted, in bytes. */
inline constexpr std::size_t maxTextBytes = std::size_t(1) << 20;

/** The drawable of `text`, or null with `reason` saying what was refused. */
[[nodiscard]] std::unique_ptr<juce::Drawable> read(std::string_view text, juce::String& reason);

} // namespace SvgSubsetReader
} // namespace Ferrox
