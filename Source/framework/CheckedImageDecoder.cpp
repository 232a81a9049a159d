#include "framework/CheckedImageDecoder.h"
#include "core/Unicode.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <string_view>
#include <mutex>
#include <set>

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
            if (text[i] == '<' && startsWithIgnoringCase(i, length, "<!entity"))
                return "SVG with entity declarations";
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
    std::size_t skipEntity(std::size_t i, std::size_t end, bool inText, int depth)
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
        if (inText && semicolon - i >= 2 && text[i] == '<')
            scan(i, semicolon, depth);
        return semicolon + 1;
    }

    /** Text and elements from `i` to `end` at `depth`, as the reader reads an element's children. */
    void scan(std::size_t i, std::size_t end, int depth)
    {
        while (i < end && reason == nullptr)
        {
            if (text[i] == '&')
            {
                i = skipEntity(i, end, true, depth);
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
            if (at(i, end, "<!DOCTYPE"))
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
                i = text[i] == '&' ? skipEntity(i, end, false, depth) : i + 1;
            if (i >= end)
                return open(end);
            ++i;
        }
    }

    const char* text;
    std::size_t length;
    const char* reason = nullptr;
};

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
    jpeg_decompress_struct info;
    JpegErrors errors;
    std::memset(&info, 0, sizeof(info));
    std::memset(&errors, 0, sizeof(errors));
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
            return juce::Drawable::createFromSVG(*svg);
    }
    auto image = decode(data, size, sourceName);
    if (!image.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

} // namespace Ferrox::CheckedImageDecoder
