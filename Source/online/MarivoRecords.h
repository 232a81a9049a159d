#pragma once

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

/** Records of the Marivo service's replies. Members are read leniently with juce::var's conversions (a missing
    member reads as empty, 0 or false); only a reply of the wrong JSON shape fails its parse. */

/** One member of a pack. */
struct MarivoChildPreset
{
    std::string id;
    std::string name;
    std::string entityType;
};

/** One shared item: a preset, a trace or a trace pack. */
struct MarivoEntity
{
    std::string id;
    std::string name;
    std::string entityType;
    int downloadCount = 0;
    int likeCount = 0;
    juce::var entityMetadata;
    std::string userName;
    std::string userType;
    int userCheckmark = 0;
    std::string createdAt;
    bool liked = false;
    bool downloaded = false;
    bool belongs = false;
    bool bookmarked = false;
    std::string image;
    std::string imageUrl;
    std::vector<MarivoChildPreset> childrenPresets;
};

/** A creator's earnings state, from "accumulation_status". */
enum class MarivoEarningsStatus
{
    nonEligible = 0,
    eligible = 1,
    requestPending = 2,
    enabled = 3,
    manualSuspend = 4
};

/** A user profile. */
struct MarivoUserInfo
{
    std::string name;
    std::string userType;
    int userCheckmark = 0;
    int numFollowers = 0;
    int numFollowees = 0;
    int presetCount = 0;
    std::string image;
    std::string bio;
    std::string imageUrl;
    std::optional<bool> isFollowing;
    bool showDashboard = false;
    std::optional<MarivoEarningsStatus> earningsStatus;
};

/** One page of a list. */
struct MarivoEntityPage
{
    int pageSize = 0;
    int currentPage = 0;
    int totalPages = 0;
    juce::Array<MarivoEntity> items;
    std::shared_ptr<MarivoUserInfo> userInfo;
};

enum class DiscoverItemType
{
    preset = 0,
    downloadablePack = 1
};

/** One tile of the discover page. */
struct DiscoverItemEntity
{
    std::string title;
    std::string releaseDate;
    std::string image;
    std::string imageUrl;
    bool showReleaseDate = false;
    DiscoverItemType itemType = DiscoverItemType::preset;
    std::optional<MarivoEntity> preset;
};

/** The reply of the discover request: one page per request, in request order. */
struct MarivoDiscoverData
{
    juce::Array<MarivoEntityPage> presetResults;
    std::vector<DiscoverItemEntity> discoverItems;
    std::vector<MarivoUserInfo> topCreators;
};

enum class MarivoNotificationType
{
    tracePack = 0,
    downloadablePack = 1
};

/** One announcement addressed to the signed-in account. */
struct MarivoAnnouncement
{
    std::string id;
    std::string title;
    std::string description;
    std::string releaseDate;
    std::string image;
    std::string imageUrl;
    MarivoNotificationType notificationType = MarivoNotificationType::tracePack;
    bool seen = false;
    std::optional<MarivoEntity> preset;
    std::optional<int> version;
    std::optional<nlohmann::json> entityMetadata;
    std::optional<std::string> fileNameInBucket;
};

/** One pack the account may download. */
struct DownloadablePackInfo
{
    std::string id;
    std::string title;
    std::string description;
    std::string image;
    std::string imageUrl;
    std::string releaseDate;
    int version = 0;
    nlohmann::json entityMetadata;
    std::string fileNameInBucket;
};

/** Terms a creator accepts. */
struct MarivoEula
{
    std::string id;
    std::string name;
    std::string contents;
    int version = 0;
};

/** Data the service broadcasts to every copy of the product under a namespace. */
struct ProductDataBroadcast
{
    std::string nameSpace;
    nlohmann::json value;
    std::int64_t lastModified = 0;
    int expireInSeconds = 0;
};

/** Parsers. Those that "never fail" return success whatever the members hold. */
[[nodiscard]] juce::Result parseMarivoEntity(const juce::var& object, MarivoEntity& entity);
[[nodiscard]] juce::Result parseMarivoEntityPage(const juce::var& object, MarivoEntityPage& page);
[[nodiscard]] juce::Result parseMarivoUserInfo(const juce::var& object, MarivoUserInfo& user);
[[nodiscard]] juce::Result parseMarivoUserInfoList(const juce::var& value, juce::Array<MarivoUserInfo>& users);
[[nodiscard]] juce::Result parseMarivoDiscoverData(const juce::var& value, MarivoDiscoverData& data);
[[nodiscard]] juce::Result parseMarivoAnnouncements(const juce::var& value, std::vector<MarivoAnnouncement>& list);
[[nodiscard]] juce::Result parseDownloadablePacks(const juce::var& value, std::vector<DownloadablePackInfo>& list);
[[nodiscard]] juce::Result parseMarivoEula(const juce::var& value, MarivoEula& eula);
[[nodiscard]] juce::Result parseProductDataBroadcast(const juce::var& value, ProductDataBroadcast& broadcast);

/** Whether a parsed value is a JSON object (juce::var counts arrays as objects too). */
[[nodiscard]] inline bool isJsonObject(const juce::var& value)
{
    return value.isObject() && !value.isArray();
}

/** A parsed value written back to JSON text and read by nlohmann-json; false when that fails. */
[[nodiscard]] bool toJsonDocument(const juce::var& value, nlohmann::json& document);

/** The earnings status of an "accumulation_status" text (exact, case-sensitive), unset for any other text. */
[[nodiscard]] std::optional<MarivoEarningsStatus> earningsStatusFromText(const juce::String& text);

} // namespace Ferrox
