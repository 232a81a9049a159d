#pragma once

#include "../../online/ui/OnlineUiFixtures.h"
#include "ExchangeTestSupport.h"
#include "views/exchange/FeatureCardBase.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** The trace folders of `TraceFolderBridge` (clash messages without the folder) with the product's audition rules:
    every type but "entity_type_2" can be auditioned, and auditions are recorded as "id by owner". */
class CardBridge : public TraceFolderBridge
{
public:
    CardBridge(MarivoClientConfig configToUse, AccountSection& accountToUse)
        : TraceFolderBridge(std::move(configToUse), accountToUse)
    {
        clashNamesFolder = false;
    }
    bool isAuditionSupported(std::string entityType) override { return entityType != "entity_type_2"; }
    juce::Result auditionProgram(ProgramInterface& program, PluginProcessorInterface*) override
    {
        auto& p = dynamic_cast<TraceProgram&>(program);
        auditioned.push_back(p.id + " by " + p.owner);
        return auditionResult;
    }
    std::string getProgramInfoText(const juce::var&, std::string) override { return infoText; }

    std::vector<std::string> auditioned;
    juce::Result auditionResult = juce::Result::ok();
    std::string infoText;
};

/** Records the packs the cards open in the pack browser. */
class RecordingPackBrowser : public PresetListBrowserInterface
{
public:
    void hidePackBrowser() override {}
    void showPackBrowserForPack(std::string packName,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets) override
    {
        shown.push_back(packName + " (" + std::to_string(presets.size()) + ")");
    }
    void showPackBrowserWithSearch(std::optional<std::string>) override {}
    void libraryTabShown(int) override {}
    std::vector<std::string> shown;
};

/** A pack with a scripted state and a number of presets; counts its reloads. */
class ScriptedPack : public ArtistPackInterface
{
public:
    ScriptedPack(std::string packName, std::string artistName, int packState, int presets)
        : name(std::move(packName))
        , artist(std::move(artistName))
        , state(packState)
        , numPresets(presets)
    {
    }
    class Preset : public PresetInterface
    {
    public:
        std::string getName() const override { return "p"; }
        void load(juce::AudioProcessor*) override {}
    };
    std::string getName() const override { return name; }
    juce::Image getCoverImage() const override { return {}; }
    juce::Image getImage() const override { return {}; }
    int getState() const override { return state; }
    std::string getInfoText1() const override { return artist; }
    std::string getInfoText2() const override { return "Second line"; }
    std::string getInfoText3() const override { return "A description."; }
    int waitUntilLoaded(int) override { return state; }
    int getNumPresets() const override { return numPresets; }
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override
    {
        std::vector<std::unique_ptr<PresetInterface>> presets;
        for (int i = 0; i < numPresets; ++i)
            presets.push_back(std::make_unique<Preset>());
        return presets;
    }
    std::string getReleaseDate() const override { return {}; }
    double& getProgress() override { return progress; }
    void reload() override { ++reloads; }

    std::string name, artist;
    int state = 0;
    int numPresets = 0;
    int reloads = 0;
    double progress = 0.0;
};

inline MarivoEntity makeCardTrace(const std::string& id = "abc", const std::string& type = "preset_type")
{
    MarivoEntity entity;
    entity.id = id;
    entity.name = "Crunch";
    entity.userName = "maker";
    entity.entityType = type;
    return entity;
}

inline MarivoEntity makeCardPack(const std::vector<std::string>& children)
{
    MarivoEntity entity = makeCardTrace("pack", "folder_type");
    entity.name = "Heavy Pack";
    for (size_t i = 0; i < children.size(); ++i)
    {
        std::string id = "c"; // appended: GCC 12 at -O3 warns falsely (stringop-overflow) on "c" + a temporary
        id += std::to_string(i);
        entity.childrenPresets.push_back({ id, children[i], "preset_type" });
    }
    return entity;
}

inline DiscoverItemEntity makeItem(std::optional<MarivoEntity> preset, const std::string& title = "New Release")
{
    DiscoverItemEntity item;
    item.title = title;
    item.releaseDate = "2026-12-01T10:00:00";
    item.showReleaseDate = true;
    item.itemType = preset.has_value() ? DiscoverItemType::preset : DiscoverItemType::downloadablePack;
    item.preset = std::move(preset);
    return item;
}

/** Points the product's shared resources folder at a copy of the committed archive, so that the film strips and
    the placeholder show in screenshots. Takes effect only before the first use of the resource loader in the
    process (each test runs in a process of its own under CTest); otherwise nothing changes. */
inline void useCommittedArchive(const TemporaryFolder& folder)
{
    const juce::File common(folder.child("common"));
    const auto target = common.getChildFile("Qorvane/Brevant/Resources/Brevant.rsc");
    (void)target.getParentDirectory().createDirectory();
    (void)juce::File(BREVANT_TEST_ARCHIVE).copyFileTo(target);
    setenv("BREVANT_COMMON_DATA_DIR", common.getFullPathName().toRawUTF8(), 1);
}

/** A manager with the card bridge on the loopback server, a signed-in exchange session and a Discover page in
    the editor. */
class FeatureCardFixture : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        useCommittedArchive(folder);
        auto owner = std::make_unique<CardBridge>(config, account);
        bridge = owner.get();
        manager = std::make_unique<MarivoManager>(std::move(owner));
        fillExchangeSession(60);
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [this] { ++exits; }, "DiscoverBrowserMainComponent");
        main->setBaseSize(850, 640);
        main->mOnShowPresets = [this] { ++libraryShown; };
        editor->addAndMakeVisible(*main);
    }
    void TearDown() override
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0), pumpMessagesFor(10);
        pumpMessagesFor(20);
        main.reset();
    }

    /** Serves the address reply of an item's save (POST) or audition (GET) and one file per address. */
    void serveFiles(const std::string& method, const std::string& itemId, const std::vector<std::string>& files,
                    bool asList)
    {
        serveDownloadFiles(server, method, itemId, files, asList);
    }

    /** The number of requests, from the from-th on, whose path starts with the prefix. */
    int countRequests(const std::string& prefix, std::size_t from = 0) const
    {
        const auto all = server.requests();
        int count = 0;
        for (std::size_t i = from; i < all.size(); ++i)
            count += all[i].path.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    void waitForJobs()
    {
        ASSERT_TRUE(pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; },
                                      10000));
        pumpMessagesFor(30);
    }

    /** The alert after the jobs, answered with `answer`; none when none comes within timeoutMs. */
    std::optional<AlertContents> alertAfterJobs(int answer = 0, int timeoutMs = 3000)
    {
        waitForJobs();
        auto alert = waitForModalAlert(timeoutMs);
        if (alert.has_value())
            answerModalAlert(answer);
        return alert;
    }

    /** Sends one mouse event to the editor's window at a point of the editor. */
    void mouseAt(juce::Point<int> pointInEditor, juce::ModifierKeys modifiers)
    {
        // Strictly increasing times: JUCE drops events older than the last one it saw.
        eventTime = juce::jmax(eventTime + 5, juce::Time::getMillisecondCounter());
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pointInEditor.toFloat(),
                                            modifiers, 0.0f, 0.0f, eventTime);
        pumpMessagesFor(10);
    }

    /** A press and a release at a point of a component. */
    void clickAt(juce::Component& component, juce::Point<int> point)
    {
        const auto inEditor = editor->getLocalPoint(&component, point);
        mouseAt(inEditor, {});
        mouseAt(inEditor, juce::ModifierKeys::leftButtonModifier);
        mouseAt(inEditor, {});
    }

    juce::uint32 eventTime = 0;
    CardBridge* bridge = nullptr;
    RecordingPackBrowser browser;
    std::unique_ptr<MarivoMainComponent> main;
    int libraryShown = 0;
    int exits = 0;
};

} // namespace Ferrox::test
