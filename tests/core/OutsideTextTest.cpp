#include "core/OutsideText.h"

#include "core/JSON.h"
#include "core/JSONVar.h"
#include "core/Variant.h"
#include "core/WholeFile.h"
#include "support/TemporaryFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
/** Draws the text as a label does; JUCE's shaper read past its buffers here on the separators 1C-1E. */
void draw(const juce::String& text)
{
    juce::Image image(juce::Image::ARGB, 200, 20, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.setFont(juce::FontOptions(14.0f));
    g.drawText(text, image.getBounds(), juce::Justification::centredLeft, true);
    g.drawFittedText(text, image.getBounds(), juce::Justification::centred, 2);
}

TEST(OutsideTextTest, ControlCharactersOfRepliesAndFilesNeverReachTheScreen)
{
    // A reply, escaped and raw, in values, arrays and member names: tab and line breaks stay.
    const char reply[] = "{\"name\":\"a\\u001cb\\u001d\\u001ec\\td\\ne\\rf\\u0007\",\"tags\":[\"\\u001f\x1e"
                         "x\"],"
                         "\"k\\u001c\":1}";
    juce::var parsed;
    ASSERT_TRUE(Ferrox::JSON::parseToVar(reply, sizeof(reply) - 1, parsed));
    EXPECT_EQ(parsed["name"].toString(), "abc\td\ne\rf");
    EXPECT_EQ(parsed["tags"][0].toString(), "x");
    EXPECT_TRUE(parsed.hasProperty("k"));
    draw(parsed["name"].toString());

    // A pack file read as outside text.
    Ferrox::test::TemporaryFolder folder;
    const juce::File info(folder.child("info.txt"));
    ASSERT_TRUE(info.replaceWithText("Artist\x1c;;Pack\x1d\x1e Name\n", false, false, "\n"));
    const auto text = Ferrox::readOutsideText(info, 1024);
    EXPECT_EQ(text, "Artist;;Pack Name\n");
    draw(text);

    // A downloaded document parsed on its own, and text without control characters, which is left alone.
    Ferrox::Variant document;
    ASSERT_TRUE(Ferrox::JSON::parse(Ferrox::String("{\"a\":[\"\\u001cb\",{\"c\\u001e\":\"d\\u001d\"}]}"), document).ok);
    Ferrox::dropControlCharacters(document);
    EXPECT_EQ(Ferrox::JSON::toString(document).toJuceString().removeCharacters(" "), "{\"a\":[\"b\",{\"c\":\"d\"}]}");
    const juce::String plain = juce::String::fromUTF8("caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb8");
    EXPECT_EQ(Ferrox::withoutControlCharacters(plain), plain);
    EXPECT_EQ(Ferrox::withoutControlCharacters(std::string_view("a\x1c\x01;b\x7f", 6)), "a;b\x7f");
}

TEST(OutsideTextTest, ARepliesMembersAreBoundedOverAllItsObjects)
{
    // Objects nested in an array, so the bound counts every object's members, not the root's alone (the names
    // repeat between objects to keep the test quick).
    const auto reply = [](int numObjects, int membersEach, const std::string& tail)
    {
        std::string text("[");
        for (int i = 0; i < numObjects; ++i)
        {
            text += i == 0 ? "{" : ",{";
            for (int m = 0; m < membersEach; ++m)
                text += (m == 0 ? "\"k" : ",\"k") + std::to_string(m) + "\":" + std::to_string(m);
            text += "}";
        }
        return text + tail + "]";
    };
    const int membersEach = Ferrox::JSON::maximumVarMembers / 10;
    juce::var parsed;
    const auto withinBound = reply(10, membersEach, "");
    ASSERT_TRUE(Ferrox::JSON::parseToVar(withinBound.data(), withinBound.size(), parsed));
    EXPECT_EQ(static_cast<int>(parsed[9][juce::Identifier("k" + juce::String(membersEach - 1))]), membersEach - 1);
    const auto overBound = reply(10, membersEach, ",{\"extra\":1}");
    EXPECT_FALSE(Ferrox::JSON::parseToVar(overBound.data(), overBound.size(), parsed));
    EXPECT_TRUE(parsed.isVoid());
}

} // namespace
