#pragma once

#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** An exchange trace "abc" by "maker" with 999 downloads. */
inline MarivoEntity makeSavableTrace(const std::string& name, const std::string& type)
{
    MarivoEntity entity;
    entity.id = "abc";
    entity.name = name;
    entity.userName = "maker";
    entity.entityType = type;
    entity.downloadCount = 999;
    return entity;
}

/** A pack "pack" named "Heavy Pack" (as makeSavableTrace otherwise) whose children "c0", "c1", ... have the
    names and the child type. */
inline MarivoEntity makeSavablePack(const std::vector<std::string>& children, const std::string& childType)
{
    MarivoEntity entity = makeSavableTrace("Heavy Pack", "folder_type");
    entity.id = "pack";
    for (size_t i = 0; i < children.size(); ++i)
    {
        // Appended rather than "c" + std::to_string(i): GCC 12 at -O3 warns falsely (stringop-overflow) on that.
        std::string id = "c";
        id += std::to_string(i);
        entity.childrenPresets.push_back({ id, children[i], childType });
    }
    return entity;
}

/** A program that only keeps its creator and exchange id. */
class TraceProgram : public MarivoPluginInterface::ProgramInterface
{
public:
    std::string getOwnerUserId() const override { return {}; }
    void setOwnerUserId(const std::string&, bool) override {}
    std::string getOwnerUserName() const override { return owner; }
    void setOwnerUserName(const std::string& name) override { owner = name; }
    std::string getMarivoId() const override { return id; }
    void setMarivoId(const std::string& newId) override { id = newId; }
    std::string owner, id;
};

/** Trace folders in memory: "Blues" and "Metal"; bytes starting with "TRACE" make a program; every save is
    recorded as "folder/name by owner #id" (plus " selected"); names already saved clash (the message names the
    folder while `clashNamesFolder` is set), and `failingName` fails to store. */
class TraceFolderBridge : public FakeMarivoBridge
{
public:
    using FakeMarivoBridge::FakeMarivoBridge;
    juce::StringArray getFolderNames(std::string) override { return { "Blues", "Metal" }; }
    juce::Result checkNameClash(std::string folder, std::string name, std::string) override
    {
        if (existing.count(folder + "/" + name) == 0)
            return juce::Result::ok();
        const juce::String where = clashNamesFolder ? " in '" + juce::String(folder) + "'" : juce::String();
        return juce::Result::fail("A Trace named '" + juce::String(name) + "' already exists" + where + ".");
    }
    std::shared_ptr<ProgramInterface> createProgramFromDownload(const juce::MemoryBlock& data, std::string) override
    {
        return data.toString().startsWith("TRACE") ? std::make_shared<TraceProgram>() : nullptr;
    }
    juce::Result saveEntityToFolder(ProgramInterface& program, std::string folder, std::string name, std::string,
                                    bool select) override
    {
        if (name == failingName)
            return juce::Result::fail("disk says no");
        auto& p = dynamic_cast<TraceProgram&>(program);
        saved.push_back(folder + "/" + name + " by " + p.owner + " #" + p.id + (select ? " selected" : ""));
        existing.insert(folder + "/" + name);
        return juce::Result::ok();
    }

    std::set<std::string> existing;
    std::vector<std::string> saved;
    std::string failingName;
    bool clashNamesFolder = true;
};

/** The address reply of an item's download ("urls" for a list, "url" for one address) for the addresses. */
inline std::string downloadAddressesJson(const std::string& addresses, bool asList)
{
    return asList ? "{\"urls\":[" + addresses + "]}" : "{\"url\":" + addresses + "}";
}

/** Serves one file per text at "/files/<itemId>_<i>" and returns their addresses, quoted and comma-separated. */
inline std::string serveItemFiles(LoopbackHttpServer& server, const std::string& itemId,
                                  const std::vector<std::string>& files)
{
    std::string addresses;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto path = "/files/" + itemId + "_" + std::to_string(i);
        server.setReply(juce::String(path), 200, juce::MemoryBlock(files[i].data(), files[i].size()));
        // Appended piece by piece: GCC 12 at -O3 warns falsely (stringop-overflow) on a literal + a temporary.
        if (i > 0)
            addresses += ',';
        addresses += '"';
        addresses += server.baseUrl();
        addresses += path;
        addresses += '"';
    }
    return addresses;
}

/** Serves the address reply of an item's download with the method (POST saves, GET auditions) and a file per
    address. */
inline void serveDownloadFiles(LoopbackHttpServer& server, const std::string& method, const std::string& itemId,
                               const std::vector<std::string>& files, bool asList)
{
    const auto addresses = serveItemFiles(server, itemId, files);
    server.setReply(method, "/v1/actions/download/" + itemId, jsonReply(200, downloadAddressesJson(addresses, asList)));
}

/** Types a folder name into an item's or card's open save dialog and presses Save. */
template <typename Saver>
void saveIntoFolder(Saver& saver, const juce::String& folderName)
{
    ASSERT_NE(saver.mSaveDialog, nullptr);
    pumpMessagesFor(20); // the choice's first change arrives asynchronously
    saver.mSaveDialog->getTextEditor("BankName")->setText(folderName, true);
    saver.mSaveDialog->exitModalState(1);
    pumpMessagesFor(20);
}

/** Waits for the progress windows to close, then for an alert with buttons (not answered). */
inline std::optional<AlertContents> alertAfterProgress(int timeoutMs = 3000)
{
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; });
    return waitForModalAlert(timeoutMs);
}

/** Replies for the jobs of item "t<index>", each after a delay that varies with the index: its bookmark, its
    audition (GET) and save (POST) addresses, and its file holding `fileBytes`. */
inline void serveStaggeredItemJobs(LoopbackHttpServer& server, int index, const std::string& fileBytes)
{
    const auto id = "t" + std::to_string(index);
    auto bookmark = jsonReply(200, "{}");
    bookmark.delayMs = (index % 4) * 10;
    server.setReply("POST", "/v1/actions/bookmark/" + id, bookmark);
    auto audition = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/" + id + "\"}");
    audition.delayMs = (index % 3) * 10;
    server.setReply("GET", "/v1/actions/download/" + id, audition);
    server.setReply(juce::String("/files/" + id), 200, juce::MemoryBlock(fileBytes.data(), fileBytes.size()));
    auto save = jsonReply(200, "{\"url\":\"" + server.baseUrl() + "/files/" + id + "\"}");
    save.delayMs = (index % 2) * 15;
    server.setReply("POST", "/v1/actions/download/" + id, save);
}

/** Waits (up to 8 s) for the Discover page's jobs to finish, then lets their replies land. */
inline void settleDiscoverJobs()
{
    ASSERT_TRUE(
        pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 8000));
    pumpMessagesFor(30);
}

/** Closes whatever is modal once the jobs have settled, then the Discover page. */
inline void closeDiscoverPage(std::unique_ptr<MarivoMainComponent>& main)
{
    settleDiscoverJobs();
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
    pumpMessagesFor(20);
    main.reset();
}

/** Exchange items saved into trace folders from an 850 × 600 Discover page in the editor. The derived fixture
    makes the manager, then calls showSavePage(); its TearDown calls closeSavePage(). */
class ItemSaveFixture : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void showSavePage()
    {
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBaseSize(850, 600);
        main->mOnShowPresets = [this] { ++libraryShown; };
        editor->addAndMakeVisible(*main);
    }

    /** Answers the alerts still open, then deletes the items and the page. */
    void closeSavePage()
    {
        while (findAnswerableAlert() != nullptr)
            answerModalAlert(0);
        items.clear();
        pumpMessagesFor(20);
        main.reset();
    }

    MarivoItemBase& addItem(MarivoEntity entity)
    {
        auto& item = *items.emplace_back(std::make_unique<MarivoItemBase>(std::move(entity), *manager, *main, true));
        main->addAndMakeVisible(item);
        return item;
    }

    /** Types a folder name into the open dialog and presses Save. */
    void saveAs(MarivoItemBase& item, const juce::String& folderName) { saveIntoFolder(item, folderName); }

    std::optional<AlertContents> nextAlert() { return alertAfterProgress(); }

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
    std::vector<std::unique_ptr<MarivoItemBase>> items;
    int libraryShown = 0;
};

} // namespace Ferrox::test
