/*
 * Turns PNG, JPEG and SVG bytes into images or drawables, and gives null when the input is
 * refused. The leading bytes choose the reader; the PNG and JPEG readers parse the header, check
 * the dimensions and then allocate pixels. decodeFile() and decodeCached() wrap decode(), while
 * decodeCachedWhenRead() reads just the header and returns an image whose PixelsWhenRead calls
 * decode() at the first pixel access. The set of logged names and the map of content keys are
 * shared by all threads, each behind its own mutex.
 */
#include "framework/CheckedImageDecoder.h"
#include "framework/SvgSubsetReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace Ferrox::CheckedImageDecoder
{
namespace
{
void logOnce(const juce::String& sourceName, const juce::String& reason)
{
    // The set lasts as long as the process, so a second failure of the same source stays silent
    // even when its reason differs.
    static std::mutex lock;
    static std::set<juce::String> logged;
    {
        // The lock covers the set alone; the log is written after it is released, so a slow logger
        // does not hold up other threads.
        const std::scoped_lock scoped(lock);
        if (!logged.insert(sourceName).second)
            return;
    }
    juce::Logger::writeToLog("Image not loaded (" + reason + "): " + sourceName);
}

bool acceptableSize(std::uint64_t width, std::uint64_t height)
{
    // The sides are tested before the product: at 65536 each, the product is at most 2^32, which
    // fits 64 bits, and both sides fit an int for the casts made later. 8192 x 4096 is exactly
    // maxPixels and passes; 8192 x 4097 is refused.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= static_cast<std::uint64_t>(maxPixels);
}

bool startsWith(const void* data, std::size_t size, const char* magic, std::size_t magicSize)
{
    // The size test comes first so that memcmp never reads past the end of a short input.
    return size >= magicSize && std::memcmp(data, magic, magicSize) == 0;
}

// Expects width * height * 4 bytes of tightly packed RGBA whose colours are not yet multiplied by
// alpha.
juce::Image fromRgba(const std::uint8_t* pixels, int width, int height)
{
    // The pixels start uncleared (false), which is fine because the loops below write each one.
    juce::Image image(juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x, source += 4)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y));
            pixel->setARGB(source[3], source[0], source[1], source[2]);
            // JUCE's ARGB images hold colours already multiplied by alpha: red 255 at alpha 0 must
            // be stored as red 0.
            pixel->premultiply();
        }
    }
    return image;
}

juce::Image decodePng(const void* data, std::size_t size, juce::String& reason)
{
    png_image png;
    // libpng's simplified API needs a zeroed struct with its version set before the first call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
    {
        reason = png.message;
        return {};
    }
    // Must come before the pixel vector is sized, as the header's dimensions are whatever the
    // input claims.
    if (!acceptableSize(png.width, png.height))
    {
        // The header read succeeded, so libpng holds read state that is freed here because the
        // finishing call is not reached.
        png_image_free(&png);
        reason = "too large";
        return {};
    }
    // Has libpng convert palette, grey and 16-bit images to four bytes a pixel, the layout
    // fromRgba() expects; a 100 x 50 image then takes 20,000 bytes.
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
    // Must stay the first member: the callbacks get a jpeg_error_mgr pointer and cast it to
    // JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged = false;
};

// libjpeg requires that this callback does not return. The message goes into JpegErrors, which
// lives in the caller of the function being jumped to, so it survives the jump.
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
    // Warnings arrive as level -1; levels from 0 up are trace messages and are dropped.
    if (level < 0)
        reinterpret_cast<JpegErrors*>(info->err)->damaged = true;
}

// The functions that set a jump point hold only plain C data, so a jump out of libjpeg skips no destructor.

bool readJpegHeader(jpeg_decompress_struct* info, const void* data, std::size_t size)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    // setjmp gives 0 when the point is set and 1 when jpegErrorExit() jumps back. The point is
    // valid only until this function returns, so readJpegPixels() sets its own.
    if (setjmp(errors->jump) != 0)
        return false;
    // Comes after setjmp because creation can itself raise an error; info->err must already be set
    // by the caller.
    jpeg_create_decompress(info);
    jpeg_mem_src(info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    // Set after the header is read, since jpeg_read_header() fills in a default output colour
    // space.
    info->out_color_space = JCS_RGB;
    return true;
}

// Needs a successful readJpegHeader() on the same struct, and a buffer of width * height * 3
// bytes. No scaling is requested, so the output size equals the header's.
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
        // libjpeg advances output_scanline itself. With a width of 100 the stride is 300, so
        // scanline 2 goes to byte 600.
        JSAMPROW row = rgb + static_cast<std::size_t>(info->output_scanline) * stride;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

juce::Image decodeJpeg(const void* data, std::size_t size, juce::String& reason)
{
    // Zeroed so that jpeg_destroy_decompress() finds nothing to free if creation failed early.
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegWarning;

    juce::Image image;
    if (!readJpegHeader(&info, data, size))
    {
        // The message is filled in only by a jump out of libjpeg; when the reader returned false
        // by itself it is still empty and the fixed text is used.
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
        // Both tests are needed: a warning does not stop libjpeg, so a truncated file can fill the
        // buffer and return true with damaged set.
        if (readJpegPixels(&info, rgb.data()) && !errors.damaged)
        {
            image = juce::Image(juce::Image::ARGB, width, height, false);
            const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto* source = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                    // JPEG has no alpha, so pixels are opaque and need no premultiplying.
                    reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y))
                        ->setARGB(255, source[0], source[1], source[2]);
                }
        }
        else
        {
            reason = errors.message[0] != 0 ? juce::String(errors.message) : juce::String("damaged data");
        }
    }
    // Reached after success and after each failure, so libjpeg's memory is released on every path.
    jpeg_destroy_decompress(&info);
    return image;
}

/** Width and height from a PNG or JPEG header that decode() would go on to read; nothing otherwise. */
std::optional<std::pair<int, int>> headerSize(const void* data, std::size_t size)
{
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
    {
        png_image png;
        std::memset(&png, 0, sizeof(png));
        png.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&png, data, size) == 0)
            return std::nullopt;
        const auto width = png.width, height = png.height;
        png_image_free(&png);
        if (!acceptableSize(width, height))
            return std::nullopt;
        return std::pair(static_cast<int>(width), static_cast<int>(height));
    }
    if (startsWith(data, size, "\xff\xd8\xff", 3))
    {
        jpeg_decompress_struct info {};
        JpegErrors errors {};
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegErrorExit;
        errors.manager.emit_message = jpegWarning;
        std::optional<std::pair<int, int>> found;
        // No pixels are decoded here, so a file with a good header and a broken body passes and
        // fails later in decode().
        if (readJpegHeader(&info, data, size) && acceptableSize(info.image_width, info.image_height))
            found = std::pair(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
        jpeg_destroy_decompress(&info);
        return found;
    }
    return std::nullopt;
}

/** The image cache's key of some bytes, from their content: entries with the same bytes (the amp's knobs share
    one film strip) share one image. Worked out once per block while the block lives, as views ask for their
    images again as they paint. */
juce::int64 contentKey(const std::shared_ptr<const juce::MemoryBlock>& bytes)
{
    static std::mutex lock;
    // The weak pointer lets a block be freed while its entry remains, and tells whether the entry
    // still belongs to the block asked about.
    static std::map<const juce::MemoryBlock*, std::pair<std::weak_ptr<const juce::MemoryBlock>, juce::int64>> keys;

    const std::scoped_lock guard(lock);
    auto& [owner, key] = keys[bytes.get()];
    if (owner.lock() != bytes) // a new block, or another one at a freed block's address
    {
        owner = bytes;
        const std::string_view content(static_cast<const char*>(bytes->getData()), bytes->getSize());
        key = static_cast<juce::int64>(std::hash<std::string_view>()(content));
    }
    return key;
}

/** Premultiplied ARGB pixels decoded from held bytes on first use; every pixel access goes to them. */
class PixelsWhenRead final : public juce::ImagePixelData
{
public:
    // The size must be the one headerSize() found in these bytes, as pixels() compares the decoded
    // image with it.
    PixelsWhenRead(std::shared_ptr<const juce::MemoryBlock> bytesIn, const juce::String& name, int width, int height)
        : juce::ImagePixelData(juce::Image::ARGB, width, height)
        , bytes(std::move(bytesIn))
        , sourceName(name)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return pixels().createLowLevelContext();
    }
    // Copying counts as reading: it triggers the decode and clones the decoded pixels, not this
    // wrapper.
    Ptr clone() override { return pixels().clone(); }
    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        pixels().initialiseBitmapData(bitmap, x, y, mode);
    }

private:
    juce::ImagePixelData& pixels()
    {
        // Threads that ask for the pixels at the same time wait here for a single decode.
        std::call_once(decoded,
                       [this]
                       {
                           auto image = decode(bytes->getData(), bytes->getSize(), sourceName);
                           // The size was already announced to users of the image, so a failed
                           // decode is replaced by a cleared image of that same size.
                           if (!image.isValid() || image.getWidth() != width || image.getHeight() != height)
                               image = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
                           decodedPixels = image.getPixelData();
                           // The encoded bytes are not needed after the one decode, so this
                           // reference to them is dropped.
                           bytes.reset();
                       });
        return *decodedPixels;
    }

    std::shared_ptr<const juce::MemoryBlock> bytes;
    const juce::String sourceName;
    std::once_flag decoded;
    juce::ImagePixelData::Ptr decodedPixels;
};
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
    // Checked before loading, so an oversized file is never read into memory.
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
    // Failures are not cached: a refused entry is decoded again at each call, though logged once.
    if (image.isValid())
        juce::ImageCache::addImageToCache(image, hashCode);
    return image;
}

juce::Image decodeCachedWhenRead(std::shared_ptr<const juce::MemoryBlock> bytes, const juce::String& sourceName)
{
    if (bytes == nullptr)
        return {};
    // Taken before the bytes are moved into the image below.
    const auto hashCode = contentKey(bytes);
    if (auto cached = juce::ImageCache::getFromHashCode(hashCode); cached.isValid())
        return cached;
    const auto size = headerSize(bytes->getData(), bytes->getSize());
    if (!size.has_value())
        return decode(bytes->getData(), bytes->getSize(), sourceName); // null, with the reason in the log
    juce::Image image(
        juce::ImagePixelData::Ptr(new PixelsWhenRead(std::move(bytes), sourceName, size->first, size->second)));
    // Cached while still undecoded, so later callers with equal bytes share this image and its one
    // decode.
    juce::ImageCache::addImageToCache(image, hashCode);
    return image;
}

std::unique_ptr<juce::Drawable> decodeDrawable(const void* data, std::size_t size, const juce::String& sourceName)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // Anything that is not PNG or JPEG is read as SVG, by a reader of the product's own small subset: JUCE's XML
    // and SVG readers read past their buffers on some hostile texts.
    if (!startsWith(data, size, "\x89PNG\r\n\x1a\n", 8) && !startsWith(data, size, "\xff\xd8\xff", 3))
    {
        juce::String reason;
        // The view carries its length, so the text needs no terminating zero.
        auto drawable = SvgSubsetReader::read(std::string_view(static_cast<const char*>(data), size), reason);
        if (drawable == nullptr)
            logOnce(sourceName, reason);
        return drawable;
    }
    auto image = decode(data, size, sourceName);
    if (!image.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

} // namespace Ferrox::CheckedImageDecoder
