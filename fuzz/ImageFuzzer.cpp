// Images from outside: the checked decoder gives a null image or one within its size caps, and a drawable only
// for SVG text of the artwork's subset or an image it accepts, which draws.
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
    if (const auto drawable = Decoder::decodeDrawable(data, size, "fuzz"))
    {
        // What a view does with it: fit it into a small picture and draw it.
        juce::Image picture(juce::Image::ARGB, 24, 24, true, juce::SoftwareImageType());
        juce::Graphics g(picture);
        drawable->drawWithin(g, picture.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    return 0;
}
