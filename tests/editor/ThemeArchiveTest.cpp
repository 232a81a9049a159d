#include "editor/ThemeImageSource.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>

namespace
{
using namespace juce;

/** The archive's entry names with how often each occurs. */
std::map<String, int> archiveNames()
{
    ZipFile zip(File(BREVANT_TEST_ARCHIVE));
    std::map<String, int> names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        ++names[zip.getEntry(i)->filename];
    return names;
}

/** Every image name the sources ask for: quoted ".svg" and ".png" names, and the stems of the theme images in
    both theme modes. */
std::set<String> namesAskedForBySources()
{
    std::set<String> names;
    const auto sources = File(BREVANT_SOURCE_DIR).findChildFiles(File::findFiles, true, "*.cpp;*.h");
    for (const auto& file : sources)
    {
        const auto text = file.loadFileAsString();
        for (const char* extension : { ".svg\"", ".png\"" })
            for (int at = text.indexOf(extension); at >= 0; at = text.indexOf(at + 1, extension))
            {
                const int start = text.substring(0, at).lastIndexOfChar('"') + 1;
                // A theme image's suffix ("Stem", "Suffix.png") is read with its stem below.
                if (!text.substring(juce::jmax(0, start - 40), start).contains("themeImage("))
                    names.insert(text.substring(start, at + 4));
            }
        // themeImage("Stem") or themeImage("Stem", "Suffix"); a stem with a computed part is left out.
        for (int at = text.indexOf("themeImage(\""); at >= 0; at = text.indexOf(at + 1, "themeImage(\""))
        {
            const int start = at + 12;
            const int end = text.indexOfChar(start, '"');
            const auto rest = text.substring(end + 1).trimStart();
            juce::String suffix = ".png";
            if (rest.startsWith(", \""))
                suffix = rest.fromFirstOccurrenceOf("\"", false, false).upToFirstOccurrenceOf("\"", false, false);
            else if (!rest.startsWithChar(')'))
                continue;
            for (const char* mode : { "DarkMode", "LightMode" })
                names.insert(text.substring(start, end) + mode + suffix);
        }
    }
    return names;
}

TEST(ThemeArchiveTest, HoldsEachNameOnce)
{
    for (const auto& [name, count] : archiveNames())
        EXPECT_EQ(count, 1) << name;
}

TEST(ThemeArchiveTest, HoldsEveryImageTheSourcesAskFor)
{
    const auto held = archiveNames();
    const auto asked = namesAskedForBySources();
    ASSERT_GT(asked.size(), 100u) << "the scan finds the names";
    // Names with a computed part ("Stem" + mode + ".png"), patterns and the pack library's own logo are not the
    // archive's.
    for (const auto& name : asked)
    {
        if (name.isNotEmpty() && !name.startsWithChar('.') && !name.containsAnyOf("%<*") && name != "BVLogoWhite.png")
        {
            EXPECT_EQ(held.count(name), 1u) << name;
        }
    }
}
} // namespace
