#include "framework/CheckedImageDecoder.h"
#include "core/Unicode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace Ferrox::CheckedImageDecoder
{
namespace
{
void logOnce(const juce::String& sourceName, const juce::String& reason)
{
    static std::mutex lock;
    static std::set<juce::String> logged;
    {
        const std::scoped_lock scoped(lock);
        if (!logged.insert(sourceName).second)
            return;
    }
    juce::Logger::writeToLog("Image not loaded (" + reason + "): " + sourceName);
}

bool acceptableSize(std::uint64_t width, std::uint64_t height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= static_cast<std::uint64_t>(maxPixels);
}

bool startsWith(const void* data, std::size_t size, const char* magic, std::size_t magicSize)
{
    return size >= magicSize && std::memcmp(data, magic, magicSize) == 0;
}

/** The deepest element nesting an SVG may have: JUCE's XML reader and drawable builder recurse once per level. */
constexpr int maxSvgDepth = 256;

/** Follows JUCE's XML reader over SVG text to find what it cannot be given: it loops forever on a processing
    instruction inside an element ("<svg><?p?>x</svg>"), expands entities a DOCTYPE declares (recursively), and
    recurses once per nested element. The scan takes the reader's steps (tags, quoted values, entities, comments,
    CDATA, close tags) on the bytes; where it cannot tell, it counts an element as open, so the depth it finds is
    never below the reader's. */
class SvgScan
{
public:
    SvgScan(const char* data, std::size_t size)
        : text(data)
        , length(static_cast<std::size_t>(std::find(data, data + size, '\0') - data)) // the reader's text ends there
    {
    }

    /** Why the text is refused, or null. */
    const char* problem()
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            // Control characters XML does not allow; JUCE's text shaper reads past its buffers on some of them
            // (the separators 1C-1E) when the SVG draws them as text.
            if (const auto c = static_cast<unsigned char>(text[i]); c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return "SVG with control characters";
            if (text[i] == '<' && startsWithIgnoringCase(i, length, "<!entity"))
                return "SVG with entity declarations";
        }
        scan(0, length, 0);
        return reason;
    }

private:
    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    }

    bool startsWithIgnoringCase(std::size_t i, std::size_t end, const char* what) const
    {
        for (; *what != 0; ++what, ++i)
            if (i >= end || std::tolower(static_cast<unsigned char>(text[i])) != *what)
                return false;
        return true;
    }
    bool at(std::size_t i, std::size_t end, const char* what) const
    {
        const std::size_t n = std::strlen(what);
        return i + n <= end && std::memcmp(text + i, what, n) == 0;
    }
    std::size_t past(std::size_t from, std::size_t end, const char* what) const
    {
        const auto found = std::string_view(text, end).find(what, from);
        return found == std::string_view::npos ? end : found + std::strlen(what);
    }

    /** Whitespace and comments, as the reader skips them between tokens; a processing instruction in an element
        stops the scan. */
    std::size_t skipSpace(std::size_t i, std::size_t end, int depth)
    {
        for (;;)
        {
            // The reader's own test, whose answer for characters beyond ASCII depends on the locale.
            while (i < end && juce::CharPointer_UTF8(text + i).isWhitespace())
                i = static_cast<std::size_t>((juce::CharPointer_UTF8(text + i) + 1).getAddress() - text);
            if (at(i, end, "<!--"))
                i = past(i + 4, end, "-->");
            else if (at(i, end, "<?"))
            {
                if (depth > 0)
                {
                    reason = "processing instruction inside an element";
                    return end;
                }
                i = past(i + 2, end, "?>");
            }
            else
                return i;
        }
    }

    /** An entity at '&': where the reader goes on after it. A named entity that is not one of the five the
        reader knows reads as its own name, which the reader parses as elements when it starts with '<'. */
    std::size_t skipEntity(std::size_t i, std::size_t end, bool inText)
    {
        ++i;
        for (const char* known : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase(i, end, known))
                return i + std::strlen(known);
        if (i < end && text[i] == '#')
        {
            ++i;
            if (i < end && (text[i] == 'x' || text[i] == 'X'))
            {
                ++i;
                for (int digits = 0; i < end && text[i] != ';'; ++i)
                    if (juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)text[i]) < 0 ||
                        ++digits > 8)
                        break;
                return std::min(i + 1, end);
            }
            if (i < end && text[i] >= '0' && text[i] <= '9')
            {
                for (int digits = 0; i < end && text[i] != ';' && ++digits <= 12; ++i)
                {
                }
                return std::min(i + 1, end);
            }
            return i;
        }
        const auto semicolon = std::string_view(text, end).find(';', i);
        if (semicolon == std::string_view::npos)
            return end;
        // The reader parses such a name as elements, from a copy it then reads past the end of ('\r' last).
        if (inText && semicolon - i >= 2 && text[i] == '<')
            reason = "SVG with markup in an entity name";
        return semicolon + 1;
    }

    /** Text and elements from `i` to `end` at `depth`, as the reader reads an element's children. */
    void scan(std::size_t i, std::size_t end, int depth)
    {
        while (i < end && reason == nullptr)
        {
            if (text[i] == '&')
            {
                i = skipEntity(i, end, true);
                continue;
            }
            if (text[i] != '<')
            {
                ++i;
                continue;
            }
            if (at(i, end, "<!--") || at(i, end, "<?"))
            {
                i = skipSpace(i, end, depth);
                continue;
            }
            if (at(i, end, "<![CDATA["))
            {
                i = past(i + 9, end, "]]>");
                continue;
            }
            if (depth == 0 && at(i, end, "<!DOCTYPE"))
            {
                // The reader counts angle brackets to the declaration's end.
                i += 9;
                for (int open = 1; i < end && open > 0; ++i)
                    open += text[i] == '<' ? 1 : text[i] == '>' ? -1 : 0;
                continue;
            }
            if (at(i, end, "</"))
            {
                if (--depth <= 0 && end == length)
                    return; // the root closed: the reader stops
                i = past(i + 2, end, ">");
                continue;
            }
            i = readTag(i + 1, end, depth);
        }
    }

    /** An element's start tag after its '<': where the reader goes on. Only a tag read to its "/>" opens
        nothing; every other one counts as open, also where the reader gives up on it (then it reads no children,
        so the count is only ever above the reader's). */
    std::size_t readTag(std::size_t i, std::size_t end, int& depth)
    {
        const auto open = [&](std::size_t next)
        {
            if (++depth > maxSvgDepth)
                reason = "SVG nested too deeply";
            return next;
        };
        i = skipSpace(i, end, depth);
        if (i >= end || !isNameChar(text[i]))
            return open(i);
        while (i < end && isNameChar(text[i]))
            ++i;
        for (;;)
        {
            i = skipSpace(i, end, depth);
            if (i >= end)
                return open(end);
            if (at(i, end, "/>"))
                return i + 2;
            if (text[i] == '>')
                return open(i + 1);
            if (!isNameChar(text[i]))
                return open(i);
            while (i < end && isNameChar(text[i]))
                ++i;
            i = skipSpace(i, end, depth);
            if (i >= end || text[i] != '=')
                return open(std::min(i + 1, end)); // the reader takes that character
            i = skipSpace(i + 1, end, depth);
            if (i >= end || (text[i] != '"' && text[i] != '\''))
                return open(i);
            const char quote = text[i++];
            while (i < end && text[i] != quote)
                i = text[i] == '&' ? skipEntity(i, end, false) : i + 1;
            if (i >= end)
                return open(end);
            ++i;
        }
    }

    const char* text;
    std::size_t length;
    const char* reason = nullptr;
};

/** The longest chain of references (use, gradient, clip path and paint links) an SVG may have: JUCE's drawable
    builder follows each one by recursion. */
constexpr int maxSvgReferenceChain = 32;

/** The ids an element's own attributes refer to: a value "#id", or "url(#id)" anywhere in a value. */
void collectReferences(const juce::XmlElement& element, juce::StringArray& ids)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto value = element.getAttributeValue(i);
        if (value.startsWithChar('#'))
            ids.add(value.substring(1));
        for (int at = value.indexOf("url("); at >= 0; at = value.indexOf(at + 4, "url("))
        {
            const auto link = value.substring(at + 4).upToFirstOccurrenceOf(")", false, false).trim().unquoted();
            if (link.startsWithChar('#'))
                ids.add(link.substring(1));
        }
    }
}

/** True when following the SVG's references could go round a cycle or further than maxSvgReferenceChain: JUCE's
    builder recurses through a <use> that names itself until the stack runs out. An element with an id leads to
    every id its subtree refers to; the id names the first such element in document order, as the builder finds
    it. */
bool hasRunawayReferences(const juce::XmlElement& root, int& longestChain)
{
    longestChain = 0;
    std::map<juce::String, const juce::XmlElement*> byId;
    std::vector<const juce::XmlElement*> pending { &root };
    while (!pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        if (element != &root && element->hasAttribute("id") && !element->hasTagName("defs"))
            byId.emplace(element->getStringAttribute("id"), element);
        std::vector<const juce::XmlElement*> children;
        for (const auto* child : element->getChildIterator())
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    if (byId.empty())
        return false;

    std::map<const juce::XmlElement*, std::vector<const juce::XmlElement*>> leadsTo;
    for (const auto& [id, element] : byId)
    {
        juce::StringArray ids;
        std::vector<const juce::XmlElement*> subtree { element };
        while (!subtree.empty())
        {
            const auto* e = subtree.back();
            subtree.pop_back();
            collectReferences(*e, ids);
            for (const auto* child : e->getChildIterator())
                subtree.push_back(child);
        }
        auto& targets = leadsTo[element];
        for (const auto& referenced : ids)
            if (const auto found = byId.find(referenced); found != byId.end())
                targets.push_back(found->second);
    }

    // The longest path from each element, by depth-first search; an element on the current path again is a cycle.
    std::map<const juce::XmlElement*, int> longest; // -1 while on the current path
    const std::function<int(const juce::XmlElement*, int)> depthFrom = [&](const juce::XmlElement* element, int level)
    {
        if (level > maxSvgReferenceChain)
            return maxSvgReferenceChain + 1;
        if (const auto known = longest.find(element); known != longest.end())
            return known->second < 0 ? maxSvgReferenceChain + 1 : known->second;
        longest[element] = -1;
        int deepest = 0;
        for (const auto* target : leadsTo[element])
            deepest = std::max(deepest, 1 + depthFrom(target, level + 1));
        longest[element] = deepest;
        return deepest;
    };
    for (const auto& [id, element] : byId)
    {
        longestChain = std::max(longestChain, depthFrom(element, 0));
        if (longestChain > maxSvgReferenceChain)
            return true;
    }
    return false;
}

/** True when a text or attribute of the parsed SVG holds a character XML does not allow (a control character
    other than tab, line feed and carriage return, a surrogate or a code beyond Unicode), as a character reference
    such as "&#28;" can put there. */
bool hasForbiddenCharacters(const juce::XmlElement& root)
{
    const auto forbidden = [](const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            if (const auto c = *p; (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xd800 && c <= 0xdfff) ||
                                   c > 0x10ffff)
                return true;
        return false;
    };
    std::vector<const juce::XmlElement*> pending { &root };
    while (!pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        if (element->isTextElement() && forbidden(element->getText()))
            return true;
        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (forbidden(element->getAttributeValue(i)))
                return true;
        for (const auto* child : element->getChildIterator())
            pending.push_back(child);
    }
    return false;
}

/** True when the SVG draws text: JUCE's text shaper reads past its buffers on some texts, so outside SVGs are
    taken as shapes only. */
bool hasText(const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending { &root };
    while (!pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        const auto tag = element->getTagNameWithoutNamespace();
        if (tag.equalsIgnoreCase("text") || tag.equalsIgnoreCase("tspan") || tag.equalsIgnoreCase("textPath"))
            return true;
        for (const auto* child : element->getChildIterator())
            pending.push_back(child);
    }
    return false;
}

/** The largest coordinate an SVG's numbers may reach: JUCE's drawables keep their bounds as ints. */
constexpr double maxSvgCoordinate = 1.0e7;

/** The magnitudes of the numbers in an attribute value, read as JUCE's SVG parser reads them (a sign or digit or
    '.', digits, a fraction, an exponent) and converted by JUCE's own locale-independent reader. */
std::vector<double> svgNumbers(const juce::String& value)
{
    std::vector<double> numbers;
    const auto text = value.toStdString();
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    const auto startsNumber = [&](std::size_t k)
    { return k < text.size() && (digit(k) || text[k] == '-' || text[k] == '+' || text[k] == '.'); };
    for (std::size_t i = 0; i < text.size();)
    {
        if (!startsNumber(i))
        {
            ++i;
            continue;
        }
        const std::size_t start = i++;
        while (digit(i))
            ++i;
        if (i < text.size() && text[i] == '.')
            for (++i; digit(i); ++i)
            {
            }
        int exponentDigits = 0;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E') && startsNumber(i + 1))
            for (i += 2; digit(i); ++i)
                if (exponentDigits > 0 || text[i] != '0')
                    ++exponentDigits;
        // JUCE's reader gathers the exponent in an int, which overflows from ten digits on: such a number counts as
        // too large without being read.
        numbers.push_back(exponentDigits > 4 ? std::numeric_limits<double>::infinity()
                                             : std::abs(juce::String(text.substr(start, i - start)).getDoubleValue()));
    }
    return numbers;
}

/** How far a transform can move a point: |T(p)| <= scale |p| + offset. False for a skew too close to 90 degrees. */
bool transformBound(const juce::String& value, double& scale, double& offset)
{
    scale = 1.0;
    offset = 0.0;
    for (auto rest = value; rest.containsChar('(');)
    {
        const auto name = rest.upToFirstOccurrenceOf("(", false, false).trim().retainCharacters(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const auto args = svgNumbers(rest.fromFirstOccurrenceOf("(", false, false).upToFirstOccurrenceOf(")", false, false));
        rest = rest.fromFirstOccurrenceOf(")", false, false);
        const auto arg = [&](std::size_t k) { return k < args.size() ? args[k] : 0.0; };
        double s = 1.0, t = 0.0;
        if (name.endsWithIgnoreCase("translate"))
            t = arg(0) + arg(1);
        else if (name.endsWithIgnoreCase("scale"))
            s = std::max(arg(0), arg(1));
        else if (name.endsWithIgnoreCase("rotate"))
            s = 1.5, t = 3.0 * (arg(1) + arg(2));
        else if (name.endsWithIgnoreCase("skewX") || name.endsWithIgnoreCase("skewY"))
        {
            const double angle = std::fmod(arg(0), 180.0);
            if (!(std::abs(angle - 90.0) > 1.0))
                return false;
            s = 1.0 + std::abs(std::tan(angle * juce::MathConstants<double>::pi / 180.0));
        }
        else if (name.endsWithIgnoreCase("matrix"))
            s = arg(0) + arg(1) + arg(2) + arg(3), t = arg(4) + arg(5);
        else
        {
            for (const double n : args)
                t += n;
            s = 1.0 + 2.0 * t;
            t = s;
        }
        offset += scale * t;
        scale *= std::max(s, 1.0);
        if (!(scale <= maxSvgCoordinate && offset <= maxSvgCoordinate))
            return false;
    }
    return true;
}

/** True when some coordinate of the SVG may go beyond maxSvgCoordinate: every element's numbers (each attribute's
    summed, as a path's relative steps add up) through the transforms and view boxes of the element and its
    ancestors, and again through each level of references when it has them. */
bool hasRunawayCoordinates(const juce::XmlElement& root, int referenceChain)
{
    struct Level
    {
        const juce::XmlElement* element;
        double scale, offset;
    };
    double largestScale = 1.0, largestOffset = 0.0, largestNumber = 0.0, textLength = 0.0;
    std::vector<Level> pending { { &root, 1.0, 0.0 } };
    while (!pending.empty())
    {
        auto [element, scale, offset] = pending.back();
        pending.pop_back();
        double number = 0.0;
        // Text is read for numbers too: a <style> element's rules set widths and sizes.
        if (element->isTextElement())
        {
            textLength += element->getText().length();
            for (const double n : svgNumbers(element->getText()))
                number = std::max(number, n);
        }
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto name = element->getAttributeName(i);
            const auto value = element->getAttributeValue(i);
            // JUCE's path reader runs past the end of path data that ends in a command letter (z aside).
            if (name == "d")
                if (const auto last = value.trimCharactersAtEnd(" \t\r\n,").getLastCharacter();
                    juce::CharacterFunctions::isLetter(last) && last != 'z' && last != 'Z')
                    return true;
            if (name.endsWithIgnoreCase("transform"))
            {
                double s = 1.0, t = 0.0;
                if (!transformBound(value, s, t))
                    return true;
                offset += scale * t;
                scale *= s;
                continue;
            }
            double sum = 0.0;
            for (const double n : svgNumbers(value))
                sum += n;
            number = std::max(number, sum);
        }
        if (element->hasAttribute("viewBox"))
        {
            const auto box = svgNumbers(element->getStringAttribute("viewBox"));
            const double side = box.size() >= 4 ? std::min(box[2], box[3]) : 0.0;
            if (!(side >= 1.0e-6))
                return true;
            const double s = std::max(1.0, number) / side;
            offset += scale * (number + (box[0] + box[1]) * s);
            scale *= std::max(s, 1.0);
        }
        if (!(scale <= maxSvgCoordinate && offset <= maxSvgCoordinate && scale * number + offset <= maxSvgCoordinate))
            return true;
        largestScale = std::max(largestScale, scale);
        largestOffset = std::max(largestOffset, offset);
        largestNumber = std::max(largestNumber, number);
        for (const auto* child : element->getChildIterator())
            pending.push_back({ child, scale, offset });
    }
    // Laid out text is as wide as its characters at the largest size any number could give it.
    if (!(largestScale * largestNumber * (1.0 + textLength) + largestOffset <= maxSvgCoordinate))
        return true;
    // A reference renders its target below the referring element's transforms: once more per level.
    double scale = 1.0, offset = 0.0;
    for (int level = 0; level <= referenceChain; ++level)
    {
        offset += scale * largestOffset;
        scale *= largestScale;
        if (!(scale * largestNumber + offset <= maxSvgCoordinate))
            return true;
    }
    return false;
}

/** Copies straight (not premultiplied) 8-bit RGBA rows into a new ARGB image. */
juce::Image fromRgba(const std::uint8_t* pixels, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, source += 4)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y));
            pixel->setARGB(source[3], source[0], source[1], source[2]);
            pixel->premultiply();
        }
    }
    return image;
}

juce::Image decodePng(const void* data, std::size_t size, juce::String& reason)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
    {
        reason = png.message;
        return {};
    }
    if (!acceptableSize(png.width, png.height))
    {
        png_image_free(&png);
        reason = "too large";
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        reason = png.message;
        png_image_free(&png);
        return {};
    }
    return fromRgba(pixels.data(), static_cast<int>(png.width), static_cast<int>(png.height));
}

/** libjpeg's error manager, extended with the place its errors jump back to. */
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged = false;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg reports damaged data (a truncated file, bad codes) as a warning and goes on with made-up pixels: such
// an image counts as damaged instead.
void jpegWarning(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<JpegErrors*>(info->err)->damaged = true;
}

// The functions that set a jump point hold only plain C data, so a jump out of libjpeg skips no destructor.

bool readJpegHeader(jpeg_decompress_struct* info, const void* data, std::size_t size)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    info->out_color_space = JCS_RGB;
    return true;
}

bool readJpegPixels(jpeg_decompress_struct* info, std::uint8_t* rgb)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_start_decompress(info);
    if (info->output_components != 3)
        return false;
    const auto stride = static_cast<std::size_t>(info->output_width) * 3;
    while (info->output_scanline < info->output_height)
    {
        JSAMPROW row = rgb + static_cast<std::size_t>(info->output_scanline) * stride;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

juce::Image decodeJpeg(const void* data, std::size_t size, juce::String& reason)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegWarning;

    juce::Image image;
    if (!readJpegHeader(&info, data, size))
    {
        reason = errors.message[0] != 0 ? juce::String(errors.message) : juce::String("damaged header");
    }
    else if (!acceptableSize(info.image_width, info.image_height))
    {
        reason = "too large";
    }
    else
    {
        const auto width = static_cast<int>(info.image_width);
        const auto height = static_cast<int>(info.image_height);
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        if (readJpegPixels(&info, rgb.data()) && !errors.damaged)
        {
            image = juce::Image(juce::Image::ARGB, width, height, false);
            const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto* source = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                    reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y))
                        ->setARGB(255, source[0], source[1], source[2]);
                }
        }
        else
        {
            reason = errors.message[0] != 0 ? juce::String(errors.message) : juce::String("damaged data");
        }
    }
    jpeg_destroy_decompress(&info);
    return image;
}
} // namespace

juce::Image decode(const void* data, std::size_t size, const juce::String& sourceName)
{
    juce::String reason;
    juce::Image image;
    if (data == nullptr || size == 0)
        reason = "empty";
    else if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        image = decodePng(data, size, reason);
    else if (startsWith(data, size, "\xff\xd8\xff", 3))
        image = decodeJpeg(data, size, reason);
    else
        reason = "not a PNG or JPEG image";

    if (!image.isValid())
        logOnce(sourceName, reason.isNotEmpty() ? reason : juce::String("damaged"));
    return image;
}

juce::Image decodeFile(const juce::File& file)
{
    const auto name = file.getFullPathName();
    if (file.getSize() > maxFileBytes)
    {
        logOnce(name, "file too large");
        return {};
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        logOnce(name, "unreadable");
        return {};
    }
    return decode(bytes.getData(), bytes.getSize(), name);
}

juce::Image decodeCached(const void* data, std::size_t size, const juce::String& sourceName)
{
    const auto hashCode = static_cast<juce::int64>(reinterpret_cast<juce::pointer_sized_int>(data));
    if (auto cached = juce::ImageCache::getFromHashCode(hashCode); cached.isValid())
        return cached;
    auto image = decode(data, size, sourceName);
    if (image.isValid())
        juce::ImageCache::addImageToCache(image, hashCode);
    return image;
}

std::unique_ptr<juce::Drawable> decodeDrawable(const void* data, std::size_t size, const juce::String& sourceName)
{
    if (data == nullptr || size == 0)
        return nullptr;
    const bool looksLikeImage =
        startsWith(data, size, "\x89PNG\r\n\x1a\n", 8) || startsWith(data, size, "\xff\xd8\xff", 3);
    // JUCE's string iteration trusts the lengths UTF-8 lead bytes announce: check the bytes before making text.
    if (!looksLikeImage && size < (std::size_t(1) << 30) && isStrictUtf8(static_cast<const char*>(data), size))
    {
        if (const char* reason = SvgScan(static_cast<const char*>(data), size).problem())
        {
            logOnce(sourceName, reason);
            return nullptr;
        }
        const auto text = juce::String::fromUTF8(static_cast<const char*>(data), static_cast<int>(size));
        if (auto svg = juce::parseXMLIfTagMatches(text, "svg"))
        {
            if (hasForbiddenCharacters(*svg))
            {
                logOnce(sourceName, "SVG with control characters");
                return nullptr;
            }
            if (hasText(*svg))
            {
                logOnce(sourceName, "SVG with text");
                return nullptr;
            }
            int referenceChain = 0;
            if (hasRunawayReferences(*svg, referenceChain))
            {
                logOnce(sourceName, "SVG references that go round or too far");
                return nullptr;
            }
            if (hasRunawayCoordinates(*svg, referenceChain))
            {
                logOnce(sourceName, "SVG coordinates beyond the drawable's range");
                return nullptr;
            }
            return juce::Drawable::createFromSVG(*svg);
        }
    }
    auto image = decode(data, size, sourceName);
    if (!image.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

} // namespace Ferrox::CheckedImageDecoder
