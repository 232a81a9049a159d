/*
 * Checks a restricted SVG reader from two sides: accepted texts have to draw like JUCE's own SVG
 * reader, and refused texts have to give a null drawable together with a reason. Accepted texts go
 * through one comparison, which parses the text with both readers, compares the bounds, then
 * renders both results in software and expects a largest channel difference of 0. The icons of the
 * resource archive and a hand-written table feed that comparison. The refusal table calls the
 * reader on raw bytes instead, so that input that is no valid UTF-8 can be tested too.
 */
#include "framework/SvgSubsetReader.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace Reader = Ferrox::SvgSubsetReader;

// Hands the reader a view of the bytes held by `text`, so `text` has to stay alive during the
// call. The reason is dropped here, because callers of this helper only ask whether a drawable
// came back.
std::unique_ptr<juce::Drawable> read(const juce::String& text)
{
    juce::String reason;
    // The byte count leaves out the terminating null, so the view ends with the last byte of the
    // text.
    return Reader::read(std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()), reason);
}

// Draws into a square image. drawWithin fits the drawable's own bounds into the square, keeps the
// proportions and centres the result, so drawables of any unit range can be compared at one pixel
// size.
juce::Image render(const juce::Drawable& drawable, int size)
{
    // The `true` clears the image, so pixels that nothing is drawn on are equal in both pictures.
    // The software type has JUCE's own renderer do the drawing, so the result does not hang on a
    // platform's graphics API.
    juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    drawable.drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

/** The largest channel difference between two pictures of equal size. */
int largestDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    // The bounds come from `a` alone, hence the demand for equal sizes: in a larger `b` the pixels
    // beyond them would go unnoticed.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // getPixelARGB gives premultiplied channels, so two fully transparent pixels are equal
            // whatever their colour, and colour counts for less as alpha falls.
            const auto p = a.getPixelAt(x, y).getPixelARGB();
            const auto q = b.getPixelAt(x, y).getPixelARGB();
            // For p = (255, 10, 0, 0) and q = (255, 7, 0, 4), in the order alpha, red, green,
            // blue, the differences are 0, 3, 0 and 4, so this pixel raises the result to at least
            // 4.
            for (const auto& [u, v] : { std::pair(p.getAlpha(), q.getAlpha()), std::pair(p.getRed(), q.getRed()),
                                        std::pair(p.getGreen(), q.getGreen()), std::pair(p.getBlue(), q.getBlue()) })
                largest = std::max(largest, std::abs(int(u) - int(v)));
        }
    return largest;
}

/** Our drawable of `text` against JUCE's reader of the same trusted text, drawn at two sizes. */
void expectDrawnAsJuceDraws(const juce::String& text, const juce::String& what)
{
    // The ASSERT lines guard the dereferences below. In a void helper they return from the helper
    // alone, so the caller's loop goes on with its next text after a failure.
    const auto ours = read(text);
    ASSERT_NE(ours, nullptr) << what;
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr) << what;
    const auto theirs = juce::Drawable::createFromSVG(*xml);
    ASSERT_NE(theirs, nullptr) << what;
    // Compared apart from the pixels, because drawWithin fits the bounds to the image: a drawable
    // twice as large in its own units would otherwise give the same picture.
    EXPECT_EQ(ours->getDrawableBounds(), theirs->getDrawableBounds()) << what;
    // Two sizes give two scale factors, so a deviation that rounding hides at one can show at the
    // other. 61 is odd and no multiple of 24.
    for (const int size : { 24, 61 })
        EXPECT_EQ(largestDifference(render(*ours, size), render(*theirs, size)), 0) << what << " at " << size;
}

// Wraps `body` in a root element with the SVG namespace. `root` replaces the default size and
// viewBox as a whole rather than adding to them, so a case can leave either out.
juce::String svg(const juce::String& body,
                 const juce::String& root = "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}

// Needs the source directory in an environment variable and stops before it opens the archive when
// that is not set.
TEST(SvgSubsetReaderTest, DrawsEveryShippedSvgAsJuceDid)
{
    const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    juce::ZipFile resources(juce::File(source).getChildFile("resources/Brevant.rsc"));
    int svgs = 0;
    for (int i = 0; i < resources.getNumEntries(); ++i)
        if (const auto* entry = resources.getEntry(i); entry->filename.endsWithIgnoreCase(".svg"))
        {
            juce::MemoryBlock bytes;
            // The caller owns the stream that createStreamForEntry returns. The temporary
            // unique_ptr deletes it at the end of this statement, when its content is already in
            // `bytes`.
            std::unique_ptr<juce::InputStream>(resources.createStreamForEntry(i))->readIntoMemoryBlock(bytes);
            expectDrawnAsJuceDraws(bytes.toString(), entry->filename);
            ++svgs;
        }
    // An archive that is missing or has no icons would leave the loop without a single failure.
    // The count turns that into one: fewer than 39 entries fail, more are fine.
    EXPECT_GE(svgs, 39);
}

// Each row groups related features, so the name printed with a failure points to the part of the
// reader to look at.
TEST(SvgSubsetReaderTest, DrawsTheWholeSubsetAsJuceDoes)
{
    // Without a fill the picture shows the course of the line itself, including open ends and
    // small arcs that a filled area could cover.
    const char* stroke = " fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"";
    // In the first row, pairs after `M2 2` are absolute lines to (6,3) and (8,8). `m2 0` then
    // moves to (10,8), and its further pairs are relative lines to (13,9) and (15,5). In the arc
    // row, `1011.4` reads as the flags 1 and 0 followed by x = 11.4; by SVG's rules a radius of 1
    // is too small for that chord and grows to half of it, 5.7.
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "implicit repeats, relative and absolute lines",
          svg("<path d=\"M2 2 6 3 8 8m2 0 3 1 2-4L20 9 22 4H23V12h-3v3V14 13l-4 4z\"" + juce::String(stroke) + "/>") },
        { "cubic and smooth cubic, both cases",
          svg("<path d=\"M2 12C4 2 8 2 10 12S16 22 18 12s4-6 4 0c0 3-2 6-4 6 1 1 2 2 3 2\"" + juce::String(stroke) +
              "/>") },
        { "quadratic and smooth quadratic, both cases",
          svg("<path d=\"M2 12Q6 2 10 12T18 12t4 0q-2 8-6 8T10 20\"" + juce::String(stroke) + "/>") },
        { "arcs with every flag pair, rotated, compact flags and radii too small",
          svg("<path d=\"M4 12A6 4 30 0 0 12 12A6 4 30 1 0 20 12a3 3 0 0 1-8 0a3 3 0 1 1 4 0a1 1 0 1011.4 0"
              "M2 20A1 1 0 0 1 22 20\"" +
              juce::String(stroke) + " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>") },
        { "a closed filled outline and a move after close",
          svg("<path d=\"M3 3h8v8H3zm10 0h8v8h-8z M4 14l6 0 0 6z\" fill=\"#5a5a5a\"/>") },
        { "even-odd fill and default black fill",
          svg("<path d=\"M2 2h20v20H2zM6 6h12v12H6z\" fill-rule=\"evenodd\"/><path d=\"M1 1h3v3z\"/>") },
        { "rounded and square rectangles, circles, ellipses and lines",
          svg("<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\" fill=\"none\" stroke=\"#000000\" "
              "stroke-width=\"2\"/><rect x=\"5\" y=\"5\" width=\"6\" height=\"4\" ry=\"1.5\"/><rect x=\"13\" "
              "y=\"5\" width=\"6\" height=\"4\" rx=\"1\" ry=\"2\" fill=\"#f00\"/><rect x=\"6\" y=\"12\" "
              "width=\"4\" height=\"4\"/><circle cx=\"16\" cy=\"14\" r=\"2.5\" fill=\"white\" stroke=\"black\"/>"
              "<ellipse cx=\"8\" cy=\"19\" rx=\"3\" ry=\"1.5\"/><line x1=\"12\" y1=\"18\" x2=\"20\" y2=\"21\" "
              "stroke=\"#000\" stroke-linecap=\"square\"/>") },
        { "joins and caps", svg("<path d=\"M3 20L8 4l5 16\" fill=\"none\" stroke=\"#000\" stroke-width=\"2.4\" "
                                "stroke-linejoin=\"bevel\"/><path d=\"M12 20L17 4l5 16\" fill=\"none\" stroke=\"#000\" "
                                "stroke-width=\"2.4\" stroke-linejoin=\"miter\" stroke-linecap=\"butt\"/>") },
        { "groups with transforms, inherited paint and opacity",
          svg("<g transform=\"translate(2 3) rotate(45 12 12) scale(0.5)\" fill=\"#336699\" stroke=\"#000\" "
              "stroke-width=\"1.5\"><path d=\"M2 2h20v20H2z\"/><g opacity=\"0.5\" transform=\"skewX(10) "
              "matrix(1 0 0 1 2 0)\"><circle cx=\"8\" cy=\"8\" r=\"4\" fill-opacity=\"0.5\" "
              "stroke-opacity=\"0.25\"/></g></g><rect id=\"r\" transform=\"skewY(-8)\" x=\"14\" y=\"14\" "
              "width=\"6\" height=\"6\" fill=\"none\" stroke=\"#0a0\"/>") },
        { "no viewBox", svg("<circle cx=\"10\" cy=\"10\" r=\"8\"/>", "width=\"20\" height=\"20\"") },
        { "an offset viewBox", svg("<circle cx=\"60\" cy=\"50\" r=\"8\"/>", "viewBox=\"50 40 20 20\"") },
        { "a declaration, comments, a description and entities",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- icon -->\n" +
              svg("\n  <title>Icon &amp; more</title><desc>a\tb\r\nc &lt;x&gt;</desc><!-- <path/> -->\n"
                  "  <path id='a&quot;b' d='M4 4\n L20 20' stroke='#000'/>\n") +
              "\n<!-- end -->\n" },
    };
    for (const auto& c : cases)
        expectDrawnAsJuceDraws(c.text, c.what);
}

/** Text as the reader takes it: from a juce::String, or raw bytes that are no valid UTF-8. */
struct Bytes
{
    // Implicit, like the two constructors below, so a table row can give any of the three kinds of
    // text without naming this type.
    Bytes(const juce::String& text)
        : bytes(text.toStdString())
    {
    }
    // Takes the bytes up to the terminating null as they are, with no decoding. The row with
    // `\xf2;;` depends on that.
    Bytes(const char* text)
        : bytes(text)
    {
    }
    // Moves the bytes in. Unlike the literal form it would also keep null bytes inside the text.
    Bytes(std::string text)
        : bytes(std::move(text))
    {
    }
    std::string bytes;
};

TEST(SvgSubsetReaderTest, RefusesWhatIsOutsideTheSubsetOrMalformed)
{
    // The root, then groups, then the path at the deepest level.
    const juce::String nested = juce::String::repeatedString("<g>", Reader::maxDepth - 2) + "<path d=\"M1 1h2v2z\"/>" +
                                juce::String::repeatedString("</g>", Reader::maxDepth - 2);
    // The root, maxDepth - 2 groups and the path make exactly maxDepth levels. If this text were
    // refused, the refusal of the deeper one would say nothing about the limit.
    ASSERT_NE(read(svg(nested)), nullptr) << "the deepest nesting accepted";
    // One more group puts the path at maxDepth + 1, the smallest step past the limit.
    const juce::String tooDeep = "<g>" + nested + "</g>";

    // Several geometry rows are about a result and not a single number: twenty steps of 900000 add
    // up to 18000000, and two scales of 1000 turn a width of 100 into 100000000. In the tiny
    // viewBox row 1000 / 1e-7 asks for a scale of 1e10. The entity in the DOCTYPE row refers to
    // itself, so expanding it would never end.
    const struct
    {
        const char* what;
        Bytes text;
    } cases[] = {
        // Outside the subset.
        { "text", svg("<text>a</text>") },
        { "use", svg("<path id=\"p\" d=\"M1 1h2v2z\"/><use href=\"#p\"/>") },
        { "gradient", svg("<linearGradient id=\"g\"/><rect width=\"2\" height=\"2\" fill=\"url(#g)\"/>") },
        { "style attribute", svg("<rect width=\"2\" height=\"2\" style=\"fill:red\"/>") },
        { "style element", svg("<style>rect { fill: red }</style>") },
        { "image", svg("<image href=\"a.png\"/>") },
        { "nested svg", svg("<svg width=\"2\" height=\"2\"/>") },
        { "preserveAspectRatio", svg("", "viewBox=\"0 0 4 4\" preserveAspectRatio=\"none\"") },
        { "named colour", svg("<rect width=\"2\" height=\"2\" fill=\"red\"/>") },
        { "colour function", svg("<rect width=\"2\" height=\"2\" fill=\"rgb(1,2,3)\"/>") },
        { "length with a unit", svg("<rect width=\"2mm\" height=\"2\"/>") },
        { "percentage", svg("<rect width=\"50%\" height=\"2\"/>") },
        { "unknown transform", svg("<g transform=\"perspective(2)\"/>") },
        { "transform with too many values", svg("<g transform=\"translate(1 2 3)\"/>") },
        { "unknown line join", svg("<path d=\"M1 1h2\" stroke=\"#000\" stroke-linejoin=\"arcs\"/>") },
        // XML the subset has no use for, including what JUCE's reader loops or recurses on.
        { "DOCTYPE", "<!DOCTYPE svg [<!ENTITY a \"&a;\">]>" + svg("") },
        { "CDATA", svg("<desc><![CDATA[x]]></desc>") },
        { "instruction inside an element", svg("<?p?>") },
        { "character reference", svg("<desc>&#28;</desc>") },
        { "undeclared entity", svg("<desc>&nbsp;</desc>") },
        { "markup in a description", svg("<desc><b/></desc>") },
        { "text outside a description", svg("x") },
        { "nesting past the limit", svg(tooDeep) },
        { "mismatched end tag", "<svg><g></svg></g>" },
        { "unterminated element", "<svg><g>" },
        { "unquoted value", "<svg width=4/>" },
        { "repeated attribute", "<svg width=\"4\" width=\"4\"/>" },
        { "attributes not separated", "<svg width=\"4\"height=\"4\"/>" },
        { "two roots", svg("") + svg("") },
        { "another root", "<html/>" },
        { "nothing", "" },
        { "control character", svg("<desc>a\x1c"
                                   "b</desc>") },
        { "invalid UTF-8", "<svg><desc>\xf2;;</desc></svg>" },
        // Numbers and geometry.
        { "path ending in a command", svg("<path d=\"M1 1h20v\"/>") },
        { "path not starting with a move", svg("<path d=\"L1 1\"/>") },
        { "numbers after a close", svg("<path d=\"M1 1h2v2z 4 4\"/>") },
        { "malformed arc flag", svg("<path d=\"M1 1a2 2 0 2 0 3 3\"/>") },
        { "empty path", svg("<path d=\" \"/>") },
        { "number past the range", svg("<rect width=\"10\" height=\"3333333333\"/>") },
        { "exponent past the range", svg("<rect width=\"1e3333333333\" height=\"1\"/>") },
        { "long number", svg("<rect width=\"1." + juce::String::repeatedString("0", 60) + "\" height=\"1\"/>") },
        { "relative steps past the drawing",
          svg("<path d=\"m0 0" + juce::String::repeatedString(" l900000 0", 20) + "\"/>") },
        { "scales past the drawing",
          svg("<g transform=\"scale(1000)\"><g transform=\"scale(1000)\"><rect width=\"100\" height=\"1\"/></g></g>") },
        { "skew past the drawing", svg("<g transform=\"skewX(89.9999)\"><rect width=\"1\" height=\"1\"/></g>") },
        { "tiny viewBox", svg("<rect width=\"1\" height=\"1\"/>", "width=\"1000\" viewBox=\"0 0 1e-7 1e-7\"") },
        { "stroke wider than the drawing", svg("<path d=\"M1 1h2\" stroke=\"#000\" stroke-width=\"1000\"/>") },
        { "negative radius", svg("<circle r=\"-2\"/>") },
        { "negative size", svg("", "width=\"-4\" height=\"4\"") },
        { "vanishing size", svg("<rect width=\"1e-40\" height=\"1e-40\"/>", "width=\"1e-40\" height=\"4\"") },
        // The fuzzer's texts that read past buffers in JUCE's path and XML readers.
        { "fuzz: transform and path",
          Ferrox::test::hexText(
              "3c7376672077696474683d223234222068656967726d3d227472616e736c32206f7461746528323223317a3220"
              "313229207363616c6528223e3c7061746820643d224d32205d6832307632304873727c2022327a6f6b652d"
              "77686474683d22312e35222f3e3c2f673e3c2f7376673e") },
        { "fuzz: unterminated character references",
          Ferrox::test::hexText(
              "3c7376672077693d223422206865696768743d2234223e3c746578743e6226237831443b6226237831443b3c"
              "2f44464b6169536768743d2234223e3c746578743e61262332383b383b6226237831443b6226237831443b"
              "3c2f44464b6169536875687536673e262332383b383b6226237831443b62262378") },
    };
    for (const auto& c : cases)
    {
        // Fresh for each row, since a reason left over from the row before would satisfy the check
        // below.
        juce::String reason;
        // Calls the reader directly, because the helper above takes a juce::String and drops the
        // reason.
        EXPECT_EQ(Reader::read(c.text.bytes, reason), nullptr) << c.what;
        EXPECT_TRUE(reason.isNotEmpty()) << c.what;
    }
}

} // namespace
