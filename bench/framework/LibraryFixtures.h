#pragma once

#include "framework/ApplicationDescriptor.h"
#include "framework/Program.h"

#include <juce_core/juce_core.h>

#include <string>

namespace Ferrox::bench
{

/** The application the libraries below belong to, with a two-parameter template program. */
struct LibraryApplication
{
    LibraryApplication()
    {
        descriptor.setName("Qorvane Brevant");
        descriptor.setCompany("Qorvane Sounds");
        descriptor.setVersionString("2.7.4");
        templateProgram.addParameter(0, "Gain", 0.5f, ParameterRange {});
        templateProgram.addParameter(1, "Bass", 0.5f, ParameterRange {});
    }

    ApplicationDescriptor descriptor { 1 };
    Program templateProgram { String("Default"), 2, String("Qorvane Brevant") };
};

/** The name of the i-th program of a library: mixed case, so that look-ups have to ignore it. */
inline std::string libraryName(int i)
{
    return (i % 2 == 0 ? "Preset " : "PRESET ") + std::to_string(i);
}

/** A program object as a user's preset file holds it (about 110 bytes). */
inline std::string programObject(const std::string& name, const std::string& bank)
{
    return R"({ "Model" : "Qorvane Brevant", "Name" : ")" + name + R"(", "Attributes" : { "Bank" : ")" + bank +
           R"(", "Version" : 1 }, "Parameters" : [ ] })";
}

/** Writes `count` preset files into folder/bank/, one program each. */
inline void writePresetFolder(const juce::File& folder, const std::string& bank, int count)
{
    const auto bankFolder = folder.getChildFile(juce::String(bank));
    (void)bankFolder.createDirectory();
    for (int i = 0; i < count; ++i)
    {
        const auto name = libraryName(i);
        (void)bankFolder.getChildFile(juce::String(name) + ".bvup").replaceWithText(programObject(name, bank));
    }
}

/** Writes a bank file of `count` programs. */
inline void writeBankFile(const juce::File& file, const std::string& bank, int count)
{
    (void)file.deleteFile();
    juce::FileOutputStream out(file);
    const auto put = [&out](const std::string& text) { (void)out.write(text.data(), text.size()); };
    put(R"({ "Name" : ")" + bank +
        R"(", "Application" : { "Name" : "Qorvane Brevant", "Vendor" : "Qorvane Sounds", "Version" : "2.7.4" },)" +
        R"( "Attributes" : { "Read Only" : false, "Version" : 20704 }, "Programs" : [ )");
    for (int i = 0; i < count; ++i)
        put((i > 0 ? ", " : "") + programObject(libraryName(i), bank));
    put(R"( ], "Default Program" : 0 })");
}

} // namespace Ferrox::bench
