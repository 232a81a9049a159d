/*
 * Builds the table of texts that configures a client. The constructor makes every index exist and
 * fills in the system information, and setEndpointsFromBaseUrl then writes the URL slots. Paths
 * and finished URLs share one numbering, so a path's index is also its URL's index in texts.
 */
#include "online/MarivoClientConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Ferrox
{
namespace
{
// The empty first entry stands for index 0, which is not an endpoint, so "/v1/register" lands on
// firstEndpoint.
constexpr const char* endpointPaths[] = {
    "",
    "/v1/register",
    "/v1/login",
    "/v1/login_v2",
    "/v1/presets",
    "/v1/presets/multiple",
    "/v1/presets/multiple_with_discover",
    "/v1/presets/folders_one_shot",
    "/v1/actions/download",
    "/v1/actions/like",
    "/v1/actions/bookmark",
    "/v1/user_actions/follow",
    "/v1/user_info",
    "/v1/user_following/followers",
    "/v1/user_following/followees",
    "/v1/usage_reports",
    "/v1/search_user",
    "/v1/user_announcements",
    "/v1/user_config_sync",
    "/v1/downloadable_packs",
    "/v1/magic_link",
    "/v1/product_data_broadcast",
    "/v1/users/enable_monetization",
    "/v1/eula",
};
// Catches a path added without moving lastEndpoint (24 entries against 23 + 1), but not two paths
// swapped.
static_assert(std::size(endpointPaths) == MarivoClientConfig::lastEndpoint + 1);
} // namespace

const char* getMarivoEndpointPath(int index) noexcept
{
    if (index < MarivoClientConfig::firstEndpoint || index > MarivoClientConfig::lastEndpoint)
        return "";
    return endpointPaths[index];
}

MarivoClientConfig::MarivoClientConfig()
{
    // StringArray::set appends when the index is past the end, so without these empty slots the
    // text for index 27 would land at 0.
    for (int i = 0; i < numTexts; ++i)
        texts.add({});
    texts.set(systemInformation, makeSystemInformation());
}

void MarivoClientConfig::setEndpointsFromBaseUrl(const juce::String& baseUrl)
{
    // A base ending in "/" would otherwise give "//v1/login", as each path brings its own slash.
    const auto base = baseUrl.trimCharactersAtEnd("/");
    for (int i = firstEndpoint; i <= lastEndpoint; ++i)
        texts.set(i, base + endpointPaths[i]);
}

juce::String MarivoClientConfig::makeSystemInformation()
{
    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    // An undefined wrapper leaves the first field empty, but both separators stay, so the field
    // positions hold.
    const juce::String wrapperName = wrapper == juce::AudioProcessor::wrapperType_Undefined
                                         ? juce::String()
                                         : juce::String(juce::AudioProcessor::getWrapperTypeDescription(wrapper));
    const juce::PluginHostType host;
    return wrapperName + "||" + juce::SystemStats::getOperatingSystemName() + "||" + host.getHostDescription();
}

} // namespace Ferrox
