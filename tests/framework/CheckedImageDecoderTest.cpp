#include "framework/CheckedImageDecoder.h"

#include "support/HexBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace Decoder = Ferrox::CheckedImageDecoder;
using Ferrox::test::fromHex;

juce::MemoryBlock encode(juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

juce::Image decode(const juce::MemoryBlock& bytes)
{
    return Decoder::decode(bytes.getData(), bytes.getSize(), "test");
}

juce::Image sample(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.setPixelAt(0, 0, juce::Colour(0xff102030));
    image.setPixelAt(width - 1, height - 1, juce::Colour(0x80ff0000));
    return image;
}

TEST(CheckedImageDecoderTest, DecodesPngWithItsAlphaAndJpegOpaque)
{
    juce::PNGImageFormat png;
    const auto fromPng = decode(encode(png, sample(7, 3)));
    ASSERT_TRUE(fromPng.isValid());
    EXPECT_EQ(fromPng.getWidth(), 7);
    EXPECT_EQ(fromPng.getHeight(), 3);
    EXPECT_EQ(fromPng.getPixelAt(0, 0), juce::Colour(0xff102030));
    EXPECT_EQ(fromPng.getPixelAt(6, 2).getAlpha(), 0x80);
    EXPECT_NEAR(fromPng.getPixelAt(6, 2).getRed(), 0xff, 6) << "premultiplied at half alpha";
    EXPECT_EQ(fromPng.getPixelAt(3, 1).getAlpha(), 0) << "transparent stays transparent";

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(1.0f);
    juce::Image grey(juce::Image::RGB, 16, 8, false);
    grey.clear(grey.getBounds(), juce::Colour(0xff808080));
    const auto fromJpeg = decode(encode(jpeg, grey));
    ASSERT_TRUE(fromJpeg.isValid());
    EXPECT_EQ(fromJpeg.getWidth(), 16);
    EXPECT_EQ(fromJpeg.getHeight(), 8);
    EXPECT_EQ(fromJpeg.getPixelAt(5, 5).getAlpha(), 0xff);
    EXPECT_NEAR(fromJpeg.getPixelAt(5, 5).getGreen(), 0x80, 2);
}

TEST(CheckedImageDecoderTest, DamagedRefusedAndOversizedImagesAreMissing)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    auto goodPng = encode(png, sample(4, 4));
    auto truncatedPng = goodPng;
    truncatedPng.setSize(goodPng.getSize() - 20);
    auto truncatedJpeg = encode(jpeg, sample(32, 32));
    truncatedJpeg.setSize(truncatedJpeg.getSize() / 2);
    auto corruptJpeg = encode(jpeg, sample(32, 32));
    for (size_t i = 20; i < corruptJpeg.getSize(); i += 7)
        corruptJpeg[i] = static_cast<char>(0xff);

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "PNG with an invalid chunk type",
          fromHex("89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001049204154789c63f8cfc000"
                  "440c100a001fee03fd8b5f14d40000000049454e44ae426082") },
        { "GIF with out-of-range codes",
          fromHex("47494638396104000300f00000ff504b35151521f90400000000002c00000000040003000055c76c9019da3b") },
        { "GIF announcing 65535 x 65535",
          fromHex("47494638396104b3ff929255ffffff00507f4b24b202f90a0000002cfffffeff785f30635f302e9292929292ff0a0000"
                  "002cfffffeffffffffffff200014") },
        { "PNG header of 60000 x 60000",
          fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d275420000000049454e44ae426082") },
        { "PNG wider than the longest side",
          fromHex("89504e470d0a1a0a0000000d494844520001000100000001080600000084b088e60000000049454e44ae426082") },
        { "truncated PNG", truncatedPng },
        { "truncated JPEG", truncatedJpeg },
        { "JPEG with damaged scans", corruptJpeg },
        { "JPEG signature only", fromHex("ffd8ff") },
        { "text", fromHex("3c73766720") },
        { "nothing", {} },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decode(c.bytes).isValid()) << c.what;
    EXPECT_EQ(decode(goodPng).getWidth(), 4) << "the intact file still decodes";
}

TEST(CheckedImageDecoderTest, DrawablesComeFromSvgOrCheckedImagesOnly)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                             "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    EXPECT_NE(Decoder::decodeDrawable(svg.toRawUTF8(), svg.getNumBytesAsUTF8(), "svg"), nullptr);

    juce::PNGImageFormat png;
    const auto pngBytes = encode(png, sample(3, 3));
    const auto drawable = Decoder::decodeDrawable(pngBytes.getData(), pngBytes.getSize(), "png");
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getDrawableBounds().getWidth(), 3.0f);

    const auto gif =
        fromHex("47494638396104000300f00000ff504b35151521f90400000000002c00000000040003000055c76c9019da3b");
    EXPECT_EQ(Decoder::decodeDrawable(gif.getData(), gif.getSize(), "gif"), nullptr);
    const auto badText = fromHex("3c737667f23b3b");
    EXPECT_EQ(Decoder::decodeDrawable(badText.getData(), badText.getSize(), "bad"), nullptr);

    // Text JUCE's XML reader would loop on forever or recurse through: refused before it is parsed. A declaration,
    // comments and quoted '>' and '<' keep an ordinary file readable.
    struct Case
    {
        juce::String text;
        bool readable;
    };
    const juce::String deep = juce::String::repeatedString("<g>", 300) + juce::String::repeatedString("</g>", 300);
    const Case cases[] = {
        { "<svg><?" "?>x</svg>", false }, // split: "??>" would be a trigraph
        { "<svg><g><!-- c --><?p?> x</g></svg>", false },
        { "<svg>" + deep + "</svg>", false },
        // Nesting the reader sees through a quoted '>', an entity running past a close tag and an entity name.
        { "<svg>" + juce::String::repeatedString("<g a=\"/>\">", 300) + "</svg>", false },
        { "<svg>" + juce::String::repeatedString("<g a=\"&q\"></g>;\">", 300) + "</svg>", false },
        { "<svg>&" + juce::String::repeatedString("<g>", 300) + ";</svg>", false },
        { "<svg><g>&<g>\r;</g></svg>", false },
        { "<!DOCTYPE svg [<!ENTITY a \"&a;\">]><svg a=\"&a;\"/>", false },
        // References JUCE's drawable builder would follow round and round: a <use> of itself, two naming each other.
        { "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use id=\"a\" xlink:href=\"#a\"/></svg>", false },
        { "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use id=\"a\" xlink:href=\"#b\"/>"
          "<g id=\"b\"><rect fill=\"url(#a)\" width=\"1\" height=\"1\"/></g></svg>",
          false },
        { "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><defs><linearGradient id=\"g\"><stop offset=\"0\"/>"
          "</linearGradient><linearGradient id=\"h\" xlink:href=\"#g\"/></defs><rect id=\"r\" width=\"4\" "
          "height=\"4\" fill=\"url(#h)\"/><use xlink:href=\"#r\"/></svg>",
          false }, // gradients and references are outside the subset the artwork uses
        // A separator JUCE's text shaper reads past its buffers on.
        { "<svg width=\"4\" height=\"4\"><text>a\x1c" "b</text></svg>", false },
        { "<svg width=\"4\" height=\"4\"><text>a&#28;b&#x1D;</text></svg>", false },
        { "<svg width=\"4\" height=\"4\"><text id=\"&#30;\">a</text></svg>", false },
        { "<svg width=\"4\" height=\"4\"><desc>a\tb\r\nc</desc><rect width=\"4\" height=\"4\"/></svg>", true },
        // Path data ending in a command: JUCE's path reader runs past its end.
        { "<svg><path d=\"M1 1h20v\"/></svg>", false },
        { "<svg><path d=\"M1 1h20v2z \"/></svg>", true },
        // Text at all: JUCE's shaper reads past its buffers on some texts.
        { "<svg width=\"4\" height=\"4\"><text>a</text></svg>", false },
        // Coordinates beyond what a drawable's int bounds hold: a literal, a path's relative steps, scales.
        { "<svg width=\"10\" height=\"10\"><rect width=\"10\" height=\"3333333333\"/></svg>", false },
        { "<svg><path d=\"m0 0" + juce::String::repeatedString(" l900000 0", 20) + "\"/></svg>", false },
        { "<svg><g transform=\"scale(1000)\"><g transform=\"scale(1000)\"><rect width=\"100\" height=\"1\"/>"
          "</g></g></svg>",
          false },
        { "<svg width=\"1000\" viewBox=\"0 0 1e-7 1e-7\"><rect width=\"1\" height=\"1\"/></svg>", false },
        { "<svg><g transform=\"skewX(89.9999)\"><rect width=\"1\" height=\"1\"/></g></svg>", false },
        // Text laid out wider than a drawable's int bounds hold once scaled.
        { "<svg><g transform=\"scale(1000)\"><text font-size=\"5000\">" + juce::String::repeatedString("W", 3000) +
              "</text></g></svg>",
          false },
        // Exponents JUCE's number reader overflows on, in an attribute and in a style sheet.
        { "<svg><rect width=\"1e3333333333\" height=\"1\"/></svg>", false },
        { "<svg><style>rect { stroke-width: 1e-00003333333333 }</style><rect width=\"1\" height=\"1\"/></svg>",
          false },
        { "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><g transform=\"translate(2 3) rotate(45 12 12) "
          "scale(0.5)\"><path d=\"M2 2h20v20H2z\" stroke-width=\"1.5\"/></g></svg>",
          true },
        { "<?xml version=\"1.0\"?><!-- <?x?> --><svg width=\"4\" height=\"4\"><g id=\"a>b\"/>"
          "<desc>&lt;?x?&gt;</desc><rect width=\"4\" height=\"4\"/></svg>",
          true },
        { "<svg>" + juce::String::repeatedString("<g>", 20) + juce::String::repeatedString("</g>", 20) + "</svg>",
          true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decoder::decodeDrawable(c.text.toRawUTF8(), c.text.getNumBytesAsUTF8(), "svg") != nullptr,
                  c.readable)
            << c.text.substring(0, 60);
    // Texts the fuzzer found the loop with.
    const auto looping = fromHex(
        "3c73766720786d6c6e733d22687474703a2f2f7777772e77362e6f72672f32302f30302e737667226768743d22313022"
        "3e3c726563742077696474683d22313022206865696768743d2231302220663d696c6c3d2223665b3030303f3f302268"
        "7474703a2f2f7777772e77362e6f72672f32302f30302e737667226768743d223130223e3c726563742077696474683d"
        "22313022206865696768743d2231302220663d696c6c3d2223665b3030303f3f302273766720786d6c6e733d22687474"
        "703a2f2f7777772e6563742077696474683d22313022206865696768742e3d223130222066693c3f3f3e23665b303030"
        "30222f3e3c2f2f3e3c2f7376273e");
    EXPECT_EQ(Decoder::decodeDrawable(looping.getData(), looping.getSize(), "looping"), nullptr);
    // The reader takes the character after an attribute name as its '=': here an '&', which then starts no entity.
    const auto afterName = fromHex(
        "3c73766720786d6c6e696867743d223130223e4c3c726563742077696474683d22313022206865696768743d22313022"
        "2066696c266c3d223c3f3f3e3b30403030222f3e3c2f7376273e");
    EXPECT_EQ(Decoder::decodeDrawable(afterName.getData(), afterName.getSize(), "after name"), nullptr);
    // Nested <svg> elements whose bounds overflowed JUCE's int rectangles.
    const auto overflowing = fromHex(
        "3c73766720786d6c6e733d22687474703a2f2f67222077696474683d2231302220686569683a67743d223130223e4c3c"
        "726563743c736d207769643c73766720786d6c6e733d2230302f73707470223e3c72772e3f3f3f3f3f463f3f3f3f3f3f"
        "3f3f3f6c3d222366663070223e3c7265633c73766720786d6c6e733d226864746870223e3c7265633c73765220786d6c"
        "6e733d22686474683d733d1a6f36303230732274303e702f743c7265633c73766720786d6c6e733d226864746870223e"
        "3c7265633c73766720786d6c6e733d2230223e68733d226f36303230302f73747470223e3c7265633c73766720786d6c"
        "6e733d226864746870223e3c7265633c73766720786d30223e68733d226f36303230302f73747470223c737667203278"
        "6d6768743d223130223e3c726563742077696474683d22313022206865696768743d2233333333333333333333726563"
        "3c73765220786d6c6e733d22686474683d733d1a6f36303230732274303e702f743c7265633c73766720786d6c6e733d"
        "226864746870223e3c7265633c73766720786d6c6e733d2230223e68733d226f36303230302f73747470223e3c726563"
        "3c73766720786d6c6e733d226864746870223e3c7265633c73766720786d30223e68733d226f36303230302f73747470"
        "223c7376672032786d6768743d223130223e3c726563742077696474683d22313022206865696768683d223165696768"
        "743d22743d22313d22613e62222f3e3c746578743e266c743b3f783f2667743b3c2f747273696f6e3d22312e30223f3e"
        "3c212d2d203c3f783f3e202d2d3e3c7376672077696474683d223422206865696768743d2234223e3c672069643d2261"
        "3e62222f3e3c746578743e266c7422236666302a3030222f3e3c743d2233333333333333333333333333333333333333"
        "333333333333333333333333333333333333333333333333333333333333334d696e674c693433333333333333333333"
        "3333333333333333333333333333333130222066696c6c3d223f7c2e3323666630303030222f3e3c2f7376673e6e733d"
        "22686474683d733d1a6f36303230732274303e702f743c7265633c73766720786d6c6e733d226864746870223e3c7265"
        "633c73766720786d6c6e733d2230223e68733d226f36303230302f73747470223e3c7265633c73766720786d6c6e733d"
        "226864746870223e3c7265633c73766720786d30223e68733d226f36303230302f73747470223e3c7265633c73766720"
        "786d6c6e733d226864746870223e3c7265633c73766720786d6c6e733d302f73707470223e3c72772e3f3f3f3f3f463f"
        "3f3f3f3f3f3f3f3f6c3d222366663070323e3c7265633c73766720786d6c6e733d226864746870223e3c7265633c7376"
        "5220786d6c6e733d22686474683d733d1a6f36303230732274303e6c3b222366663030593030226865696768743d733d"
        "22687474703a2f2f777777263c73766720786d6c6e733d66696c6c3b222366663030593030226865696768743d733d22"
        "687474703a2f2f7723666630303030222f3e3c2f66663030593030226865696768743d733d22687474703a2f2f777777"
        "2677332e6f72672f323030302f737667222366663030593030226865696768743d733d22687474703a");
    EXPECT_EQ(Decoder::decodeDrawable(overflowing.getData(), overflowing.getSize(), "overflowing"), nullptr);
    // Text with a file separator (1C) that JUCE's shaper read past its buffers on.
    const auto separator = fromHex(
        "3c3f786d3c3f76657273696f6e3d22312e30223f3e3c212d2d203c3f783f3e202d2d3e3c7376672077696474683d2234"
        "22206865696768743d2234223e3c672069643d22613e62222f3e3c746578743e264b4b4b4b4b4b4b4b4b4b4b4b4b4b4b"
        "4b4b4b4b4b284b4b4b4b4b4b4b4b4b4b4b464b4b4b4b4b4b4b4b4b4b4b4b76657273696f6e3d22312e30223f3e3c212d"
        "2d203c3f783f3e202d2d3e1c7376672077696474683d223422206865696768743d2234223e3c672069643d22613e624b"
        "4b4b4b4b494b4b4b4b4b6d6c6e733d4b4b4b4b4b6c743b3f783f2667743b3c2f7465784b4b4b4b4b4b4b4b4b4b4b4b4b"
        "4b4b4b4b4b4b4b4b4b4b6c743b3f783f2667743b3c2f746578743e6572656e776320696474683d223422206865696768"
        "743d2234222f3e3c2f7376673e");
    EXPECT_EQ(Decoder::decodeDrawable(separator.getData(), separator.getSize(), "separator"), nullptr);
    // A height whose exponent overflowed JUCE's number reader.
    const auto longExponent = fromHex(
        "3c7376672032786d6768743d22313022206865696768743d22333333333333333333333a333333333333333333333333"
        "333333333333333333333333333333333333333333333333653333333333333333333333333333333333333333333333"
        "333333333333333333333333333130222066696c6c3d223f7c2e3323666630303030222f3e3c2f7376673e");
    EXPECT_EQ(Decoder::decodeDrawable(longExponent.getData(), longExponent.getSize(), "exponent"), nullptr);
    // Scaled text whose laid out bounds overflowed a component's int rectangle.
    const auto wideText = fromHex(
        "3c7376673e3c67207472616e73666f726d3d227363616c65283130303029223e3c672074727769643c73766720786d6c"
        "6e733d226874747022206865696768743c73766720786d6c6e733d2220743d223130222066696c6c3d3c736967676874"
        "3d2234223e3c672069643d22613e62222f3e3c746578743e266c743b3f783f2667743b3c2f747273696f6e3d22312e30"
        "223f3e3c212d2d203c3f783f3e202d2d3e3c7376672077696474683d223422206865696768743d223422626466206964"
        "3d22613e62222f3e3c746578743e266c7422236670223d66696c6c737667222077696474683d2231736d207769647468"
        "3d22313022206865696768743d2231302224202066696c6c3b2223696474683d22313022206865696768743d22313022"
        "2066696c6c3d2223626630303030222f3e3c2f6666303059303030302f737667222077696474683d2231302220686569"
        "6867743d223130223e4c3c726563743c736d2077696474683d2231302220772e773330deba4c3c743c73766720786d6c"
        "6e726563743c736d2077696474683d22313022206865696768743d2231302224202066696c6c3b222366663030593030"
        "226865696768743d733d22687474703a2f2f7777772677332e6f72672f323030302f737667222077696474683d223130"
        "22206865696867743d223130223e7667222077696474683d22313022206865696768743d223130223e3c726563742077"
        "74683d2231302220772e77332e6f72672f323c7376672078683a67743d223130223e4c3c726563743c736d207769643c"
        "73766720786d6c6e733d226874747022206865696768743c73766720786d6c6e733d22687474703a2f2f672220776964"
        "74683d2231302220686569683a67743d223130223e4c3c726563743c736d2077696474747474747474747474743c7376"
        "6720786d6c6e733d22687474703a2f2f7777772e77332e6f72672f323030302f737667222077696474683d2231302220"
        "6865696768743d223130223e3c72656374207774683d2231302220772e77332e6f72672f323c73766720786d6c6e733d"
        "2268736d207769643c73766720786d6c6e733d22687474703a2f2f7777772e77332e6f7267672f323030302f73766722"
        "2077696474742077696474683d2231302220743d223130222066696c6c3d3c7369676768743d2234223e3c672069643d"
        "22613e62222f3e3c746578743e266c743b3f783f2667743b3c2f747273696f6e3d22312e30223f3e3c212d2d203c3f78"
        "3f3e202d2d3e3c7376672077696474683d223422206865696768743d2234226264662069643d22613e62222f3e3c7465"
        "78743e266c7422236670223d66696c6c737667222077696474683d2231736d2077696474683d22313022206865696768"
        "743d2231302224202066696c6c3b2223696474683d22313022206865696768743d223130222066696c6c3d2223626630"
        "303030222f3e3c2f6666303059303c6563743c736d2077733d22687474703a2f2f7777772677332e6f72672f32303030"
        "2f737667222077696474683d22313022206865696867743d22312f737667222077696474683d22313022206865696867"
        "743d223130deba4c3c726563743c736d2077616e73666f726d3d22737363706f703130303029223e3c72656374207769"
        "6474683d22313030222068656f6e65743d2231222f3e3c2f673e3c2f673e3c2f7376673e");
    EXPECT_EQ(Decoder::decodeDrawable(wideText.getData(), wideText.getSize(), "wide text"), nullptr);
    // A processing instruction inside an element, behind a "<!DOCTYPE" that only the prolog reads as one.
    const auto lateDoctype = fromHex(
        "3c73766720786d6e6e733d2268742e6f7267223e613c726563743e3c66696c6c732822687474226c6e743d3c21444f43"
        "54595045733d76282720786d6e6e6c6e73733d2368742e6f7267223e613c726563743e3c66696c6c7267223e613c7265"
        "63743e3c66696c6c733d22687474226c6e743d3c21444f4354595045733d763c3f783f3e202d2d3e3c737644464d696e"
        "67672077696474683d223822206865696768743d2234223e3c672069643d22613e62222f3e3c746578266c3e74743b28"
        "2720786d6e6e6c6e73733d2368742e6f7267732822687474226c6e743d3c21444f4328226854597474226c6e743d3c21"
        "444f43545950504573453e736822");
    EXPECT_EQ(Decoder::decodeDrawable(lateDoctype.getData(), lateDoctype.getSize(), "late doctype"), nullptr);

    // Every SVG the product ships still reads.
    const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    juce::ZipFile resources(juce::File(source).getChildFile("resources/Brevant.rsc"));
    int svgs = 0;
    for (int i = 0; i < resources.getNumEntries(); ++i)
        if (const auto* entry = resources.getEntry(i); entry->filename.endsWithIgnoreCase(".svg"))
        {
            juce::MemoryBlock bytes;
            std::unique_ptr<juce::InputStream>(resources.createStreamForEntry(i))->readIntoMemoryBlock(bytes);
            EXPECT_NE(Decoder::decodeDrawable(bytes.getData(), bytes.getSize(), entry->filename), nullptr)
                << entry->filename;
            ++svgs;
        }
    EXPECT_GT(svgs, 0);
}

TEST(CheckedImageDecoderTest, FilesAreReadWholeOrNotAtAll)
{
    Ferrox::test::TemporaryFolder folder;
    const juce::File picture(folder.child("picture.png"));
    juce::PNGImageFormat png;
    ASSERT_TRUE(picture.replaceWithData(encode(png, sample(5, 2)).getData(), encode(png, sample(5, 2)).getSize()));
    EXPECT_EQ(Decoder::decodeFile(picture).getWidth(), 5);
    EXPECT_FALSE(Decoder::decodeFile(juce::File(folder.child("absent.png"))).isValid());
}

} // namespace
