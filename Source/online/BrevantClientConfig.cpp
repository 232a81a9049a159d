#include "online/BrevantClientConfig.h"

#include "online/HttpTransport.h"
#include "platform/SpecialFolders.h"

namespace Ferrox
{
namespace
{
constexpr const char* productName = "Qorvane Brevant";
constexpr const char* productVersionText = "2.7.4 2025.12";

juce::File productFolderIn(platform::SpecialFolder root)
{
    return juce::File(juce::String::fromUTF8(platform::getSpecialFolderPath(root).c_str()))
        .getChildFile("Qorvane")
        .getChildFile(productName);
}
} // namespace

juce::File getMarivoServiceOverrideFile()
{
    return productFolderIn(platform::SpecialFolder::documents).getChildFile("marivo_service_url.txt");
}

juce::String chooseMarivoServiceBaseUrl(const juce::File& overrideFile)
{
    if (!overrideFile.existsAsFile())
    {
        juce::Logger::writeToLog(juce::String("Marivo service: ") + marivoProductionUrl);
        return marivoProductionUrl;
    }
    const auto text = overrideFile.loadFileAsString().trim();
    const bool usable =
        text.isNotEmpty() && !text.containsAnyOf(" \t\r\n") && online::isAllowedServiceUrl(text.toStdString());
    const juce::String chosen = usable ? text : juce::String(marivoDevelopmentUrl);
    juce::Logger::writeToLog("Marivo service: " + chosen +
                             (usable ? " (from " : " (development address; unusable text in ") +
                             overrideFile.getFullPathName() + ")");
    return chosen;
}

MarivoClientConfig getBrevantClientConfig()
{
    static const MarivoClientConfig config = []
    {
        MarivoClientConfig made;
        made.texts.set(MarivoClientConfig::apiId, "brevant");
        made.setEndpointsFromBaseUrl(chooseMarivoServiceBaseUrl(getMarivoServiceOverrideFile()));
        made.texts.set(MarivoClientConfig::productName, productName);
        made.texts.set(MarivoClientConfig::productVersion, productVersionText);
        made.texts.set(MarivoClientConfig::presetApiVersion, productVersionText);
        const auto dataFolder = productFolderIn(platform::SpecialFolder::commonDocuments);
        made.texts.set(MarivoClientConfig::sessionFilePath, dataFolder.getChildFile(".mv").getFullPathName());
        made.texts.set(MarivoClientConfig::databasePath, dataFolder.getChildFile(".dbmv").getFullPathName());
        made.texts.set(MarivoClientConfig::imageCacheFolder, dataFolder.getChildFile("img_cache").getFullPathName());
        return made;
    }();
    return config;
}

} // namespace Ferrox
