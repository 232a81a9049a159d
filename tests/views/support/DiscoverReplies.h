#pragma once

#include <string>
#include <vector>

namespace Ferrox::test
{

/** One shared trace as the service sends it. */
inline std::string entityJson(const std::string& id, bool bookmarked = false, const std::string& user = "maker")
{
    return R"({"id":")" + id + R"(","name":"Trace )" + id + R"(","entity_type":"entity_type_0","user_name":")" + user
           + R"(","download_count":12,"bookmarked":)" + (bookmarked ? "true" : "false") + "}";
}

/** A page of `count` traces with ids "<prefix>-1" … */
inline std::string entityPageJson(const std::string& prefix, int count)
{
    std::string items;
    for (int i = 1; i <= count; ++i)
        items += std::string(i > 1 ? "," : "") + entityJson(prefix + "-" + std::to_string(i));
    return R"({"page_size":)" + std::to_string(count) + R"(,"current_page":1,"total_pages":1,"items":[)" + items
           + "]}";
}

/** `count` landing items alternating trace, trace pack and expansion; every trace has its record. */
inline std::string discoverItemsJson(int count)
{
    std::string items;
    for (int i = 1; i <= count; ++i)
    {
        const auto n = std::to_string(i);
        std::string item = R"({"title":"Release )" + n + R"(","release_date":"2026-12-2)" + std::to_string(i % 7)
                           + R"(T10:00:00","show_release_date":true,)";
        if (i % 3 == 0)
            item += R"("item_type":"downloadable_pack"})";
        else
            item += R"("item_type":"preset","preset":)" + entityJson("release-" + n) + "}";
        items += std::string(i > 1 ? "," : "") + item;
    }
    return "[" + items + "]";
}

/** The combined landing reply: the given result pages, `creators` top creators and `discoverItems` items. */
inline std::string discoverReplyJson(const std::vector<std::string>& pages, int creators, int discoverItems)
{
    std::string results;
    for (std::size_t i = 0; i < pages.size(); ++i)
        results += std::string(i > 0 ? "," : "") + pages[i];
    std::string users;
    for (int i = 1; i <= creators; ++i)
        users += std::string(i > 1 ? "," : "") + R"({"name":"artist)" + std::to_string(i)
                 + R"(","num_followers":)" + std::to_string(10 * i) + R"(,"preset_count":3,"is_following":false})";
    return R"({"preset_results":[)" + results + R"(],"discover_items":)" + discoverItemsJson(discoverItems)
           + R"(,"top_creators":[)" + users + "]}";
}

} // namespace Ferrox::test
