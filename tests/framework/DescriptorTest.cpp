/*
 * Checks the version texts, derived ids, equality and folders that application descriptors report.
 * The first tests build descriptors of their own, change them through setters and read the results
 * back, so each starts from the defaults. The later ones read one shared product instance through
 * const references and compare it with literals, so a change to the product's name, version or
 * folders has to be made in these literals too.
 */
#include "framework/PluginProperties.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::ApplicationDescriptor;
using Ferrox::String;

// Turns a String into std::string, so that a comparison with a literal is by content and a failure
// prints readable text.
std::string text(const String& s)
{
    return s.toStdString();
}

TEST(ApplicationDescriptorTest, ReadsVersionTextsInBothSchemes)
{
    struct Row
    {
        const char* text;
        int scheme;
        int number;
        const char* three;
        const char* four;
    };
    for (const Row& row :
         { Row { "2.7.4", 1, 20704, "2.7.4", "2.7.4.0" }, Row { "2.7.4", 0, 2740, "2.7.4", "2.7.4.0" },
           Row { "1.2.3.4", 1, 10207, "1.2.7", "1.2.7.0" }, Row { "1.2.3.4", 0, 1234, "1.2.3", "1.2.3.4" },
           Row { "1.2.3.4.5", 0, 1234, "1.2.3", "1.2.3.4" }, Row { "", 1, 0, "0.0.0", "0.0.0.0" },
           Row { "3.x.1", 1, 30001, "3.0.1", "3.0.1.0" }, Row { "10.20.30", 1, 102030, "10.20.30", "10.20.30.0" } })
    {
        ApplicationDescriptor descriptor(row.scheme);
        descriptor.setVersionString(String(row.text));
        EXPECT_EQ(descriptor.getVersionNumber(), row.number) << row.text << " scheme " << row.scheme;
        EXPECT_EQ(text(descriptor.getVersionText(false)), row.three) << row.text << " scheme " << row.scheme;
        EXPECT_EQ(text(descriptor.getVersionText(true)), row.four) << row.text << " scheme " << row.scheme;
    }
}

TEST(ApplicationDescriptorTest, StartsWithTheDefaults)
{
    const ApplicationDescriptor descriptor(0);
    EXPECT_EQ(descriptor.getId(), 0);
    EXPECT_EQ(descriptor.getVersionNumber(), 100);
    EXPECT_EQ(text(descriptor.getName()), "My Application");
    EXPECT_EQ(text(descriptor.getDescription()), "My Application Description");
    EXPECT_EQ(text(descriptor.getCompany()), "Ferrox Amps");
    EXPECT_EQ(text(descriptor.getVersionText(false)), "0.1.0");
    EXPECT_EQ(text(descriptor.getVersionText(true)), "0.1.0.0");
    EXPECT_EQ(text(descriptor.getFullVersionText()), "My Application v0.1.0");
    EXPECT_EQ(text(descriptor.getBundleId()), "com.ferroxamps.myapplication");
    EXPECT_EQ(text(descriptor.getText2()), "0");
    EXPECT_EQ(text(descriptor.getText3()), "0.0.0");

    const Ferrox::AudioApplicationDescriptor audio(1);
    EXPECT_EQ(audio.getNumber4(), 2);
    EXPECT_EQ(audio.getNumber5(), 2);
    EXPECT_FALSE(audio.getFlag());
    EXPECT_EQ(text(audio.getProgramFileFormat()), "json");
}

TEST(ApplicationDescriptorTest, KeepsDerivedTextsInStep)
{
    ApplicationDescriptor descriptor(1);
    descriptor.setName(String("Qorvane Brevant"));
    descriptor.setVersionNumber(20704);
    EXPECT_EQ(text(descriptor.getFullVersionText()), "Qorvane Brevant v2.7.4 x86_64");
    // The id joins com, company and name in lower case with the spaces removed; the company is
    // still the default here.
    EXPECT_EQ(text(descriptor.getBundleId()), "com.ferroxamps.qorvanebrevant");

    // A later change of company must reach the bundle id as well; an id built once by setName
    // would still carry the old company.
    descriptor.setCompany(String("Qorvane Sounds"));
    EXPECT_EQ(text(descriptor.getBundleId()), "com.qorvanesounds.qorvanebrevant");

    // Without a short name the display name falls back to the full name.
    EXPECT_EQ(text(descriptor.getDisplayName()), "Qorvane Brevant");
    descriptor.setShortName(String("Brevant"));
    EXPECT_EQ(text(descriptor.getDisplayName()), "Brevant");
}

TEST(ApplicationDescriptorTest, EqualsByIdAndName)
{
    ApplicationDescriptor a(1), b(0);
    a.setId(7);
    b.setId(7);
    // The two already differ in scheme and now in version number too, yet the same id and name
    // keep them equal.
    a.setVersionNumber(20704);
    EXPECT_TRUE(a.equals(b)) << "versions do not matter";
    // Only the case of the letters changes, which is enough to break equality: names compare
    // case-sensitively.
    b.setName(String("my application"));
    EXPECT_FALSE(a.equals(b));
}

TEST(ApplicationDescriptorTest, UsesAnExistingProgramBanksFolder)
{
    Ferrox::test::TemporaryFolder folder;
    Ferrox::AudioApplicationDescriptor descriptor(1);
    descriptor.setProgramBanksFolder(String(folder.path().string()));
    EXPECT_EQ(text(descriptor.getProgramBanksFolder().getFullPathName()), folder.path().string());

    // A path that does not exist gives the default under documents, company and name; the existing
    // folder set just before is not kept.
    descriptor.setProgramBanksFolder(String(folder.child("missing")));
    EXPECT_EQ(text(descriptor.getProgramBanksFolder().getFullPathName()),
              text(Ferrox::File("${documents}/Ferrox Amps/My Application/Banks").getFullPathName()));
}

//==============================================================================
TEST(PluginPropertiesTest, DescribesTheProduct)
{
    const auto& properties = PluginProperties::getInstance();
    // Comparing addresses proves that one object is handed out, not two equal copies.
    EXPECT_EQ(&properties, &PluginProperties::getInstance());
    EXPECT_EQ(properties.getId(), 0x4256504c);
    EXPECT_EQ(text(properties.getName()), "Qorvane Brevant");
    EXPECT_EQ(text(properties.getDescription()), "Qorvane Brevant");
    EXPECT_EQ(text(properties.getCompany()), "Qorvane Sounds");
    EXPECT_EQ(properties.getVersionNumber(), 20704);
    EXPECT_EQ(text(properties.getVersionText(false)), "2.7.4");
    EXPECT_EQ(text(properties.getVersionText(true)), "2.7.4.0");
    EXPECT_EQ(text(properties.getFullVersionText()), "Qorvane Brevant v2.7.4 x86_64");
    EXPECT_EQ(text(properties.getBundleId()), "com.qorvanesounds.qorvanebrevant");
    EXPECT_EQ(text(properties.getText2()), "4");
    EXPECT_EQ(properties.getNumber3(), 201);
    EXPECT_EQ(properties.getNumber4(), 2);
    EXPECT_EQ(properties.getNumber5(), 2);
    EXPECT_FALSE(properties.getFlag());
}

TEST(PluginPropertiesTest, PutsEveryFolderUnderTheRedirectedRoots)
{
    // The test main redirects the home, so documents and common data lie inside it.
    const auto& p = PluginProperties::getInstance();
    const auto documents =
        text(Ferrox::File::getSpecialLocation(Ferrox::File::userDocumentsDirectory).getFullPathName());
    const auto common =
        text(Ferrox::File::getSpecialLocation(Ferrox::File::commonApplicationDataDirectory).getFullPathName());
    // With position 0, rfind can match only at the start, so a result of 0 means the path begins
    // with the test root. ASSERT ends the test here if it does not, before any product path is
    // compared.
    ASSERT_EQ(documents.rfind(Ferrox::test::testRoot().string(), 0), 0u);
    ASSERT_EQ(common.rfind(Ferrox::test::testRoot().string(), 0), 0u);

    // The paths use Qorvane and Brevant as two folder levels, not the full texts that getCompany
    // and getName return.
    const auto user = documents + "/Qorvane/Brevant/";
    const auto shared = common + "/Qorvane/Brevant/";
    struct Row
    {
        // Owned strings, because the actual texts are temporaries and a pointer into them would
        // dangle once the row is built.
        std::string actual;
        std::string expected;
    };
    for (const Row& row :
         { Row { text(p.getProgramBanksFolder().getFullPathName()), user + "Banks" },
           Row { text(p.getGlobalMidiBindingsFile().getFullPathName()), user + "GlobalMidiBindings.bvmb" },
           Row { text(p.getSettingsFile().getFullPathName()), user + "Settings.json" },
           Row { text(p.getPackSettingsFolder().getFullPathName()), user + "Pack Settings" },
           Row { text(p.getContentFolder().getFullPathName()), user + "Content" },
           Row { text(p.getResourcesFolder().getFullPathName()), shared + "Resources" },
           Row { text(p.getTracesFolder().getFullPathName()), shared + "Traces" },
           Row { text(p.getUserManualFile().getFullPathName()), shared + "Manual/Qorvane Brevant User Manual.pdf" },
           Row { p.getCabinetsFolder().getFullPathName().toStdString(), shared + "Resources/Cabinets" },
           Row { p.getTracerToneFile().getFullPathName().toStdString(), shared + "Audio/TracerTone.wav" },
           Row { p.getWhiteNoiseFile().getFullPathName().toStdString(), shared + "Audio/WhiteNoise.wav" },
           Row { p.getUserTracesFolder().getFullPathName().toStdString(), user + "User Traces" },
           Row { p.getUserPresetsFolder().getFullPathName().toStdString(), user + "User Presets" },
           Row { p.getTracerTracesFolder().getFullPathName().toStdString(), user + "Tracer Traces" } })
        EXPECT_EQ(row.actual, row.expected);
}

TEST(PluginPropertiesTest, NamesTheFileKinds)
{
    const auto& p = PluginProperties::getInstance();
    EXPECT_EQ(p.getProductFolderName(), "Brevant");
    EXPECT_EQ(p.getDefaultPackName(), "Brevant Core Vol 01");
    EXPECT_EQ(p.getUserPresetFileExtension(), "bvup");
    EXPECT_EQ(p.getTraceFileExtension(), "qrvtrc");
    EXPECT_EQ(p.getCabinetFileExtension(), "bvc");
    // A braced list needs a single element type. std::pair decays literals of different lengths to
    // const char*, and the getters listed here must share one return type; a getter with another
    // type needs its own EXPECT_EQ, as above.
    for (const auto& [actual, expected] :
         { std::pair { p.getMidiBindingsFileExtension(), "bvmb" },
           std::pair { p.getPackSettingsFileExtension(), "bvps" }, std::pair { p.getPackFileExtension(), "bvt" },
           std::pair { p.getPackIndexFileExtension(), "bvidx" }, std::pair { p.getPackPresetsFileExtension(), "bvp" },
           std::pair { p.getPackNameFileExtension(), "bvpn" }, std::pair { p.getPackInfoFileExtension(), "bvi" },
           std::pair { p.getPackExtraFileExtension(), "bvl" }, std::pair { p.getResourceFileExtension(), "rsc" } })
        EXPECT_EQ(text(actual), expected);
}

} // namespace
