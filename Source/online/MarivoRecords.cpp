/*
 * Turns parsed JSON replies into the record structs. The small readers text, number and flag fetch
 * single members, parseMarivoEntity and parseMarivoUserInfo build whole records from them, and the
 * page, list, discover and announcement parsers check the JSON shape before calling those two. The
 * list parsers append to the output they are given and stop at the first bad element, so after a
 * failure the output may hold the elements before it. Start from an empty output and use it only
 * on success. parseProductDataBroadcast is stricter and also checks the types of its members.
 */
#include "online/MarivoRecords.h"
#include "online/JsonNumbers.h"

namespace Ferrox
{
namespace
{
juce::Result invalidResponseResult()
{
    return juce::Result::fail("Invalid response");
}

// A missing member yields a void var, whose text is empty. Other kinds are converted, so an id
// sent as the number 12 reads as "12".
std::string text(const juce::var& object, const char* member)
{
    return object.getProperty(member, {}).toString().toStdString();
}

int number(const juce::var& object, const char* member)
{
    const auto value = object.getProperty(member, {});
    // A plain cast would cut a 64-bit value down to its low 32 bits, so 4294967297 would read as
    // 1. Wide and floating-point values go through toWholeNumber instead, and one it refuses reads
    // as 0.
    if (value.isInt64() || value.isDouble())
    {
        int whole = 0;
        return online::toWholeNumber(value, whole) ? whole : 0;
    }
    // Covers the remaining kinds with juce::var's own conversion: the text "12" gives 12, true
    // gives 1, and a missing member gives 0.
    return static_cast<int>(value);
}

// Follows juce::var's conversion, so a non-zero number or the text "true" also counts as set.
bool flag(const juce::var& object, const char* member)
{
    return static_cast<bool>(object.getProperty(member, {}));
}

} // namespace

bool toJsonDocument(const juce::var& value, nlohmann::json& document)
{
    // A missing member arrives here as a void var, is written as "null" and parses to a JSON null,
    // so it counts as success.
    const auto textForm = juce::JSON::toString(value, true).toStdString();
    // The last argument turns exceptions off: bad text gives a discarded value instead of a throw.
    // The document is overwritten even when the result is false.
    document = nlohmann::json::parse(textForm, nullptr, false);
    return !document.is_discarded();
}

std::optional<MarivoEarningsStatus> earningsStatusFromText(const juce::String& statusText)
{
    // The position in this array is cast to the enum, so the order must follow
    // MarivoEarningsStatus: "enabled" sits at 3 and becomes enabled = 3.
    static const char* const names[] = { "non_eligible", "eligible", "request_pending", "enabled", "manual_suspend" };
    for (int i = 0; i < 5; ++i)
        if (statusText == names[i])
            return static_cast<MarivoEarningsStatus>(i);
    return std::nullopt;
}

// Always succeeds, which is why the callers in this code discard the result. They check
// isJsonObject first, because a non-object would just read as an entity full of defaults.
juce::Result parseMarivoEntity(const juce::var& object, MarivoEntity& entity)
{
    entity.id = text(object, "id");
    entity.name = text(object, "name");
    entity.entityType = text(object, "entity_type");
    entity.downloadCount = number(object, "download_count");
    entity.likeCount = number(object, "like_count");
    // Copying a juce::var that holds an object shares that object by reference count, so the
    // metadata is the same object as in the parsed reply.
    entity.entityMetadata = object.getProperty("entity_metadata", {});
    entity.userName = text(object, "user_name");
    entity.userType = text(object, "user_type");
    entity.userCheckmark = number(object, "user_checkmark");
    entity.createdAt = text(object, "created_at");
    entity.liked = flag(object, "liked");
    entity.downloaded = flag(object, "downloaded");
    entity.belongs = flag(object, "belongs");
    entity.bookmarked = flag(object, "bookmarked");
    entity.image = text(object, "image");
    entity.imageUrl = text(object, "image_url");
    // The other members are overwritten, but children are appended, so a reused entity would keep
    // its old ones without this.
    entity.childrenPresets.clear();
    if (const auto* children = object.getProperty("children_presets", {}).getArray())
        for (const auto& child : *children)
            if (isJsonObject(child))
                entity.childrenPresets.push_back(
                    { text(child, "id"), text(child, "name"), text(child, "entity_type") });
    return juce::Result::ok();
}

juce::Result parseMarivoUserInfo(const juce::var& object, MarivoUserInfo& user)
{
    user.name = text(object, "name");
    user.userType = text(object, "user_type");
    user.userCheckmark = number(object, "user_checkmark");
    user.numFollowers = number(object, "num_followers");
    user.numFollowees = number(object, "num_followees");
    user.presetCount = number(object, "preset_count");
    user.image = text(object, "image");
    user.bio = text(object, "bio");
    user.imageUrl = text(object, "image_url");
    const auto following = object.getProperty("is_following", {});
    // Three states: true, false, or unset when the member is missing or not a boolean. A number 1
    // leaves it unset.
    user.isFollowing = following.isBool() ? std::optional<bool>(static_cast<bool>(following)) : std::nullopt;
    const auto dashboard = object.getProperty("show_dashboard", {});
    // Only a real JSON true turns the dashboard on; the looser flag() would accept 1 as well.
    user.showDashboard = dashboard.isBool() && static_cast<bool>(dashboard);
    user.earningsStatus = earningsStatusFromText(object.getProperty("accumulation_status", {}).toString());
    return juce::Result::ok();
}

juce::Result parseMarivoEntityPage(const juce::var& object, MarivoEntityPage& page)
{
    page.pageSize = number(object, "page_size");
    page.currentPage = number(object, "current_page");
    page.totalPages = number(object, "total_pages");
    // The var returned by getProperty is a temporary, but the array is reference-counted and still
    // held by object, so the pointer stays valid during the loop. A missing member or another kind
    // gives null, while an empty array is a valid page without items.
    const auto* items = object.getProperty("items", {}).getArray();
    if (items == nullptr)
        return invalidResponseResult();
    for (const auto& item : *items)
    {
        if (!isJsonObject(item))
            return invalidResponseResult();
        MarivoEntity entity;
        (void)parseMarivoEntity(item, entity);
        page.items.add(std::move(entity));
    }
    const auto userInfo = object.getProperty("user_info", {});
    // The profile is optional: without an object here userInfo is left as it was, which is null on
    // a fresh page, so readers must test it.
    if (isJsonObject(userInfo))
    {
        page.userInfo = std::make_shared<MarivoUserInfo>();
        (void)parseMarivoUserInfo(userInfo, *page.userInfo);
    }
    return juce::Result::ok();
}

// The reply itself is the array here, with no enclosing object. An empty array succeeds and adds
// no users.
juce::Result parseMarivoUserInfoList(const juce::var& value, juce::Array<MarivoUserInfo>& users)
{
    const auto failed = juce::Result::fail("Failed parsing response");
    const auto* list = value.getArray();
    if (list == nullptr)
        return failed;
    for (const auto& element : *list)
    {
        if (!isJsonObject(element))
            return failed;
        MarivoUserInfo user;
        (void)parseMarivoUserInfo(element, user);
        users.add(std::move(user));
    }
    return juce::Result::ok();
}

// "preset_results" and "discover_items" must be arrays, while "top_creators" may be absent. One
// malformed element in any of the three fails the whole reply.
juce::Result parseMarivoDiscoverData(const juce::var& value, MarivoDiscoverData& data)
{
    if (!isJsonObject(value))
        return invalidResponseResult();
    const auto* results = value.getProperty("preset_results", {}).getArray();
    if (results == nullptr)
        return juce::Result::fail("Invalid response - missing preset_results");
    for (const auto& result : *results)
    {
        if (!isJsonObject(result))
            return invalidResponseResult();
        MarivoEntityPage page;
        const auto parsed = parseMarivoEntityPage(result, page);
        // Skipping a bad page would shift the later ones, and page i would no longer answer
        // request i, so its failure is passed on instead.
        if (parsed.failed())
            return parsed;
        data.presetResults.add(std::move(page));
    }
    const auto* items = value.getProperty("discover_items", {}).getArray();
    if (items == nullptr)
        return juce::Result::fail("Invalid response - missing discover_items");
    for (const auto& element : *items)
    {
        if (!isJsonObject(element))
            return invalidResponseResult();
        DiscoverItemEntity item;
        item.title = text(element, "title");
        item.releaseDate = text(element, "release_date");
        item.image = text(element, "image");
        item.imageUrl = text(element, "image_url");
        item.showReleaseDate = flag(element, "show_release_date");
        const auto type = element.getProperty("item_type", {}).toString();
        if (type == "preset")
        {
            item.itemType = DiscoverItemType::preset;
            const auto preset = element.getProperty("preset", {});
            // A preset tile without a preset object is still accepted, with preset left unset.
            // Code that draws the tile must test item.preset and not rely on itemType alone.
            if (isJsonObject(preset))
            {
                item.preset.emplace();
                (void)parseMarivoEntity(preset, *item.preset);
            }
        }
        else if (type == "downloadable_pack")
        {
            item.itemType = DiscoverItemType::downloadablePack;
        }
        else
        {
            // A type that is not listed here rejects the reply, so a new kind of tile needs its
            // own branch and enum value.
            return juce::Result::fail("Invalid item type in response");
        }
        data.discoverItems.push_back(std::move(item));
    }
    if (const auto* creators = value.getProperty("top_creators", {}).getArray())
    {
        for (const auto& element : *creators)
        {
            // The list is optional but its elements are not: an entry that is not an object fails
            // the parse even though the tiles have been read.
            if (!isJsonObject(element))
                return invalidResponseResult();
            MarivoUserInfo user;
            (void)parseMarivoUserInfo(element, user);
            data.topCreators.push_back(std::move(user));
        }
    }
    return juce::Result::ok();
}

// The notification type decides which optional members are set: preset for a trace pack; version,
// entityMetadata and fileNameInBucket for a downloadable pack.
juce::Result parseMarivoAnnouncements(const juce::var& value, std::vector<MarivoAnnouncement>& list)
{
    const auto* elements = value.getArray();
    if (elements == nullptr)
        return invalidResponseResult();
    for (const auto& element : *elements)
    {
        if (!isJsonObject(element))
            return invalidResponseResult();
        MarivoAnnouncement announcement;
        const auto type = element.getProperty("notification_type", {}).toString();
        if (type == "trace_pack")
            announcement.notificationType = MarivoNotificationType::tracePack;
        else if (type == "downloadable_pack")
            announcement.notificationType = MarivoNotificationType::downloadablePack;
        else
            return juce::Result::fail("Invalid notification type in response");
        announcement.id = text(element, "id");
        announcement.title = text(element, "title");
        announcement.description = text(element, "description");
        announcement.releaseDate = text(element, "release_date");
        announcement.image = text(element, "image");
        announcement.imageUrl = text(element, "image_url");
        announcement.seen = flag(element, "seen");
        if (announcement.notificationType == MarivoNotificationType::tracePack)
        {
            const auto preset = element.getProperty("preset", {});
            // Stricter than the discover tiles: a trace pack announcement must carry its preset,
            // so preset is set on every one that reaches the list.
            if (!isJsonObject(preset))
                return invalidResponseResult();
            announcement.preset.emplace();
            (void)parseMarivoEntity(preset, *announcement.preset);
        }
        else
        {
            // Set even when the member is missing, in which case it holds 0, so a value here does
            // not prove that the service sent one.
            announcement.version = number(element, "version");
            nlohmann::json metadata;
            if (!toJsonDocument(element.getProperty("entity_metadata", {}), metadata))
                return invalidResponseResult();
            announcement.entityMetadata = std::move(metadata);
            announcement.fileNameInBucket = text(element, "filename_in_bucket");
        }
        list.push_back(std::move(announcement));
    }
    return juce::Result::ok();
}

juce::Result parseDownloadablePacks(const juce::var& value, std::vector<DownloadablePackInfo>& list)
{
    const auto* elements = value.getArray();
    if (elements == nullptr)
        return invalidResponseResult();
    for (const auto& element : *elements)
    {
        if (!isJsonObject(element))
            return invalidResponseResult();
        DownloadablePackInfo pack;
        pack.id = text(element, "id");
        pack.title = text(element, "title");
        pack.description = text(element, "description");
        pack.image = text(element, "image");
        pack.imageUrl = text(element, "image_url");
        pack.releaseDate = text(element, "release_date");
        pack.version = number(element, "version");
        // Metadata of any JSON kind is accepted, and a missing member is stored as null.
        if (!toJsonDocument(element.getProperty("entity_metadata", {}), pack.entityMetadata))
            return invalidResponseResult();
        // This member name starts with an underscore, unlike "filename_in_bucket" in the
        // announcements.
        pack.fileNameInBucket = text(element, "_filename_in_bucket");
        list.push_back(std::move(pack));
    }
    return juce::Result::ok();
}

juce::Result parseMarivoEula(const juce::var& value, MarivoEula& eula)
{
    // Only the shape is checked: an empty object succeeds with empty texts and version 0.
    if (!isJsonObject(value))
        return invalidResponseResult();
    eula.id = text(value, "id");
    eula.name = text(value, "name");
    eula.contents = text(value, "contents");
    eula.version = number(value, "version");
    return juce::Result::ok();
}

juce::Result parseProductDataBroadcast(const juce::var& value, ProductDataBroadcast& broadcast)
{
    nlohmann::json document;
    // The order matters: toJsonDocument would also accept arrays and plain values, so the shape is
    // tested before the conversion.
    if (!isJsonObject(value) || !toJsonDocument(value, document) || !document.is_object())
        return invalidResponseResult();
    // Both spellings are accepted and brought to "_namespace". If a reply has both, the value of
    // "namespace" replaces the other.
    if (document.contains("namespace"))
    {
        document["_namespace"] = document["namespace"];
        document.erase("namespace");
    }
    // These lookups come after the rename, so the name is found under either spelling.
    const auto lastModified = document.find("last_modified");
    const auto expire = document.find("expire_in_seconds");
    const auto nameSpace = document.find("_namespace");
    const auto data = document.find("value");
    // Unlike the lenient parsers, a missing or mistyped member fails here. "value" just has to be
    // present and may be of any kind, null included.
    if (lastModified == document.end() || !lastModified->is_number() || expire == document.end() ||
        !(expire->is_number() || expire->is_boolean()) || nameSpace == document.end() || !nameSpace->is_string() ||
        data == document.end())
        return invalidResponseResult();
    std::int64_t lastModifiedValue = 0;
    // A boolean expiry is turned into a number here: true gives 1 and false gives 0. The check
    // below then skips the conversion for booleans.
    int expireValue = expire->is_boolean() && expire->get<bool>() ? 1 : 0;
    // A number that toWholeNumber refuses fails the parse, where number() would have turned it
    // into 0.
    if (!online::toWholeNumber(*lastModified, lastModifiedValue) ||
        (!expire->is_boolean() && !online::toWholeNumber(*expire, expireValue)))
        return invalidResponseResult();
    // The output is written only after every check has passed, so a failed parse leaves the
    // broadcast as it was.
    broadcast.nameSpace = nameSpace->get<std::string>();
    broadcast.value = *data;
    broadcast.lastModified = lastModifiedValue;
    broadcast.expireInSeconds = expireValue;
    return juce::Result::ok();
}

} // namespace Ferrox
