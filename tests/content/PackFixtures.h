#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox::test
{

/** The JSON of a pack bank named `bankName` for `applicationName`, with presets named in `presets`, each
    carrying an amplifier text. */
inline juce::String packBankJson(const juce::String& bankName, const juce::StringArray& presets,
                                 const juce::String& applicationName = "Brevant - Tracer")
{
    juce::StringArray programs;
    for (const auto& preset : presets)
        programs.add("{ \"Model\" : \"Brevant - Tracer\", \"Name\" : \"" + preset +
                     "\", \"Parameters\" : [ { \"Preamp Gain\" : 0.75 } ], \"Metadata\" : { \"TraceAmplifier\" : \"" +
                     preset + " Amp\" } }");
    return "{ \"Name\" : \"" + bankName + "\", \"Application\" : { \"Name\" : \"" + applicationName +
           "\" }, \"Attributes\" : { \"Read Only\" : true, \"Version\" : 20704 }, \"Programs\" : [ " +
           programs.joinIntoString(", ") + " ], \"Default Program\" : 0 }";
}

/** Writes a pack into `folder`: "<name>.bvt" with `bankJson`, and, when asked, the image, the info file (with
    `infoText`) and an index of one row per preset. */
inline juce::File writePack(const juce::File& folder, const juce::String& name, const juce::String& bankJson,
                            bool withImage = true, const juce::String& infoText = "Jane;;amp\r\n;;2021-01-01;;100",
                            bool withInfo = true)
{
    (void)folder.createDirectory();
    const juce::File pack = folder.getChildFile(name + ".bvt");
    pack.replaceWithText(bankJson);
    if (withImage)
        folder.getChildFile(name + ".bvpn").replaceWithText("not really an image");
    if (withInfo)
        folder.getChildFile(name + ".bvi").replaceWithText(infoText);
    return pack;
}

} // namespace Ferrox::test
