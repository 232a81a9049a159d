#include "online/MarivoRecords.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace
{
juce::var parse(const char* json)
{
    return juce::JSON::parse(juce::String(json));
}

TEST(MarivoRecordsTest, EntityReadsMembersLeniently)
{
    Ferrox::MarivoEntity entity;
    ASSERT_TRUE(Ferrox::parseMarivoEntity(parse(R"({"id":7,"download_count":"42","like_count":null,"liked":1,
                              "children_presets":[{"id":"c1","name":"n","entity_type":"entity_type_1"},3]})"),
                                          entity)
                    .wasOk());
    EXPECT_EQ(entity.id, "7");
    EXPECT_EQ(entity.downloadCount, 42);
    EXPECT_EQ(entity.likeCount, 0);
    EXPECT_TRUE(entity.liked);
    ASSERT_EQ(entity.childrenPresets.size(), 1u);
    EXPECT_EQ(entity.childrenPresets[0].entityType, "entity_type_1");

    Ferrox::MarivoEntity bare;
    ASSERT_TRUE(Ferrox::parseMarivoEntity(parse("{}"), bare).wasOk());
    EXPECT_TRUE(bare.childrenPresets.empty());
}

TEST(MarivoRecordsTest, UserInfoOptionalsAreSetOnlyFromTheirExactTypes)
{
    Ferrox::MarivoUserInfo numberFollowing;
    (void)Ferrox::parseMarivoUserInfo(parse(R"({"is_following":1,"accumulation_status":"ENABLED"})"), numberFollowing);
    EXPECT_FALSE(numberFollowing.isFollowing.has_value());
    EXPECT_FALSE(numberFollowing.earningsStatus.has_value());
    EXPECT_EQ(numberFollowing.presetCount, 0);
    EXPECT_FALSE(numberFollowing.showDashboard);

    Ferrox::MarivoUserInfo user;
    (void)Ferrox::parseMarivoUserInfo(
        parse(R"({"is_following":true,"accumulation_status":"enabled","show_dashboard":true,"preset_count":3})"), user);
    EXPECT_EQ(user.isFollowing, std::optional<bool>(true));
    EXPECT_EQ(user.earningsStatus, std::optional(Ferrox::MarivoEarningsStatus::enabled));
    EXPECT_TRUE(user.showDashboard);
    EXPECT_EQ(user.presetCount, 3);
}

TEST(MarivoRecordsTest, PageRequiresAnArrayOfObjects)
{
    Ferrox::MarivoEntityPage empty;
    EXPECT_TRUE(Ferrox::parseMarivoEntityPage(parse(R"({"items":[]})"), empty).wasOk());
    EXPECT_EQ(empty.userInfo, nullptr);
    Ferrox::MarivoEntityPage missing;
    EXPECT_EQ(Ferrox::parseMarivoEntityPage(parse("{}"), missing).getErrorMessage(), "Invalid response");
    Ferrox::MarivoEntityPage mixed;
    EXPECT_EQ(Ferrox::parseMarivoEntityPage(parse(R"({"items":[{"id":"a"},1]})"), mixed).getErrorMessage(),
              "Invalid response");
    EXPECT_EQ(mixed.items.size(), 1);
    Ferrox::MarivoEntityPage withUser;
    ASSERT_TRUE(Ferrox::parseMarivoEntityPage(parse(R"({"items":[],"user_info":{"name":"al"}})"), withUser).wasOk());
    ASSERT_NE(withUser.userInfo, nullptr);
    EXPECT_EQ(withUser.userInfo->name, "al");
}

struct DiscoverRow
{
    const char* name;
    const char* json;
    const char* expected;
};

class MarivoDiscoverTest : public ::testing::TestWithParam<DiscoverRow>
{
};

TEST_P(MarivoDiscoverTest, ReportsTheFirstFailure)
{
    Ferrox::MarivoDiscoverData data;
    EXPECT_EQ(Ferrox::parseMarivoDiscoverData(parse(GetParam().json), data).getErrorMessage(),
              juce::String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoDiscoverTest,
    ::testing::Values(
        DiscoverRow { "NoCreators", R"({"preset_results":[],"discover_items":[]})", "" },
        DiscoverRow { "BadCreator", R"({"preset_results":[],"discover_items":[],"top_creators":[1]})",
                      "Invalid response" },
        DiscoverRow { "NoResults", R"({"discover_items":[]})", "Invalid response - missing preset_results" },
        DiscoverRow { "NoItems", R"({"preset_results":[]})", "Invalid response - missing discover_items" },
        DiscoverRow { "PageWithoutItems", R"({"preset_results":[{}],"discover_items":[]})", "Invalid response" },
        DiscoverRow { "UnknownItemType", R"({"preset_results":[],"discover_items":[{"item_type":"x"}]})",
                      "Invalid item type in response" },
        DiscoverRow { "NotObject", "[]", "Invalid response" }),
    rowName);

TEST(MarivoRecordsTest, AnnouncementsByType)
{
    std::vector<Ferrox::MarivoAnnouncement> list;
    EXPECT_EQ(
        Ferrox::parseMarivoAnnouncements(parse(R"([{"notification_type":"trace_pack"}])"), list).getErrorMessage(),
        "Invalid response");
    list.clear();
    EXPECT_EQ(Ferrox::parseMarivoAnnouncements(parse(R"([{"notification_type":"other"}])"), list).getErrorMessage(),
              "Invalid notification type in response");
    list.clear();
    ASSERT_TRUE(
        Ferrox::parseMarivoAnnouncements(parse(R"([{"notification_type":"downloadable_pack","version":3}])"), list)
            .wasOk());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileNameInBucket, std::optional<std::string>(""));
    EXPECT_EQ(list[0].version, std::optional<int>(3));
    EXPECT_TRUE(list[0].entityMetadata->is_null());
}

TEST(MarivoRecordsTest, BroadcastRequiresItsFourMembers)
{
    Ferrox::ProductDataBroadcast broadcast;
    EXPECT_FALSE(
        Ferrox::parseProductDataBroadcast(parse(R"({"namespace":"assistant","last_modified":5,"value":{}})"), broadcast)
            .wasOk());
    ASSERT_TRUE(
        Ferrox::parseProductDataBroadcast(
            parse(R"({"namespace":"assistant","last_modified":5,"expire_in_seconds":true,"value":{"a":1}})"), broadcast)
            .wasOk());
    EXPECT_EQ(broadcast.nameSpace, "assistant");
    EXPECT_EQ(broadcast.expireInSeconds, 1);
    EXPECT_EQ(broadcast.lastModified, 5);
    EXPECT_EQ(broadcast.value["a"], 1);
}

TEST(MarivoRecordsTest, DownloadablePacksAndEula)
{
    std::vector<Ferrox::DownloadablePackInfo> packs;
    ASSERT_TRUE(
        Ferrox::parseDownloadablePacks(parse(R"([{"id":"p","_filename_in_bucket":"f.zip","version":"2"}])"), packs)
            .wasOk());
    EXPECT_EQ(packs[0].fileNameInBucket, "f.zip");
    EXPECT_EQ(packs[0].version, 2);
    EXPECT_FALSE(Ferrox::parseDownloadablePacks(parse("{}"), packs).wasOk());
    Ferrox::MarivoEula eula;
    EXPECT_FALSE(Ferrox::parseMarivoEula(parse("[]"), eula).wasOk());
}

} // namespace
