#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox
{

/** Everything a MarivoClient knows about the service: 31 texts at fixed indices and the time-outs.

    Index 0 is the product type the service knows the product by, 1 to 23 the absolute endpoint URLs (base
    address + path, see MarivoEndpoint), 24 to 27 the product header values, 28 to 30 paths used by the session
    owners (session file, local database, image cache folder). Built once per process and copied into each
    client; immutable once handed over. */
struct MarivoClientConfig
{
    enum Index
    {
        apiId = 0,
        firstEndpoint = 1,
        lastEndpoint = 23,
        productName = 24,
        productVersion = 25,
        presetApiVersion = 26,
        systemInformation = 27,
        sessionFilePath = 28,
        databasePath = 29,
        imageCacheFolder = 30,
        numTexts = 31
    };

    /** 31 empty texts, the system information of this process, 10000 ms and a 60000 ms transfer limit. */
    MarivoClientConfig();

    /** Fills the endpoint URLs 1 to 23 from a base address (no trailing slash needed). */
    void setEndpointsFromBaseUrl(const juce::String& baseUrl);

    /** Wrapper type, operating system and host joined by "||". */
    [[nodiscard]] static juce::String makeSystemInformation();

    juce::StringArray texts;
    /** Connection time-out of every request, milliseconds. */
    int timeoutMs = 10000;
    /** Limit of one whole request (connection, sending and reply), milliseconds. */
    int totalTimeoutMs = 60000;
    /** Largest accepted reply body, bytes. */
    int maxReplyBytes = 32 * 1024 * 1024;
};

/** Endpoint paths, by their index in MarivoClientConfig::texts. */
[[nodiscard]] const char* getMarivoEndpointPath(int index) noexcept;

} // namespace Ferrox
