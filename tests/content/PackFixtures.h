#pragma once

#include "content/BrevantProfilesManager.h"
#include "content/OnlineAccount.h"
#include "online/HttpTransport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <thread>
#include <vector>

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

/** An account whose announcements and pack links the test sets; links point at the loopback server. */
class FakeAccount : public OnlineAccount
{
public:
    void requestNotificationCheck(bool) override
    {
        ++checks;
        getBroadcaster().sendActionMessage(notificationsUpdated);
    }
    std::vector<PackAnnouncement> getUnreadAnnouncements() override { return announcements; }
    void refreshSession(bool) override {}
    juce::String getDownloadablePackLink(const juce::String& packId, juce::String& url) override
    {
        if (!links.containsKey(packId))
            return "Invalid response";
        url = links[packId];
        return {};
    }
    juce::String getLoggedUserId() override { return userId; }
    juce::String getLoggedUserEmail() override { return "user@example.com"; }
    juce::String getLoggedUserName() override { return userName; }
    std::shared_ptr<Ferrox::online::HttpSender> getHttpSender() override
    {
        return std::make_shared<Ferrox::online::CurlHttpSender>();
    }

    std::vector<PackAnnouncement> announcements;
    juce::StringPairArray links;
    int checks = 0;
    juce::String userId { "42" };
    juce::String userName { "Jane" };
};

inline juce::MemoryBlock makeZip(const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry(new juce::MemoryInputStream(text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, name,
                         juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

/** Registers a pack and waits (bounded) until its bank is loaded: a pack still loading on the manager's own
    thread answers with the empty fallback bank. */
inline void addLoadedPack(BrevantProfilesManager& manager, const juce::File& file)
{
    ASSERT_EQ(manager.addPackFile(file, true), juce::String());
    const int index = manager.indexOfPack(Ferrox::String(file.getFileNameWithoutExtension()));
    ASSERT_GE(index, 0);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!manager.loadPack(index).ok && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(manager.loadPack(index).ok);
}

} // namespace Ferrox::test
