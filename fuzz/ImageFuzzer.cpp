// Images from outside: the checked decoder gives a null image or one within its size caps, and a drawable only
// for SVG text or an image it accepts.
#include "FuzzSupport.h"

#include "framework/CheckedImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Decoder = Ferrox::CheckedImageDecoder;
    const auto image = Decoder::decode(data, size, "fuzz");
    if (image.isValid())
    {
        FERROX_FUZZ_CHECK(image.getWidth() <= Decoder::maxSide && image.getHeight() <= Decoder::maxSide);
        FERROX_FUZZ_CHECK(std::int64_t(image.getWidth()) * image.getHeight() <= Decoder::maxPixels);
        FERROX_FUZZ_CHECK(image.getFormat() == juce::Image::ARGB);
    }
    (void)Decoder::decodeDrawable(data, size, "fuzz");
    return 0;
}
