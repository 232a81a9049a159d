#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ferrox::online
{

/** One part of a multipart/form-data body (RFC 7578). */
struct MultipartPart
{
    std::string fieldName;
    std::string value; // text field value, or file content
    bool isFile = false;
    std::string fileName;    // files only
    std::string contentType; // files only; "application/octet-stream" when empty
};

/** An HTTP request as the Marivo client sends it. */
struct HttpRequest
{
    std::string verb = "GET";
    std::string url;                  // absolute, query included
    std::string headerBlock;          // header lines separated by '\n', no trailing line feed
    std::string body;                 // ignored when parts are given
    std::string bodyContentType;      // for a plain body; "application/x-www-form-urlencoded" when empty
    bool hasBody = false;             // a plain body is sent (even an empty one)
    std::vector<MultipartPart> parts; // non-empty: a multipart body, in this order
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 60000;
    std::size_t maxReplyBytes = 32u * 1024u * 1024u;
    /** When set, the reply body is handed here piece by piece instead of being kept in HttpResponse::body (the
        size cap still counts it); answering false ends the transfer as a connection failure. */
    std::function<bool(const char* data, std::size_t size)> bodySink;
    /** When set, asked while the transfer runs; answering true ends it as a connection failure. */
    std::function<bool()> shouldCancel;
};

/** What came back. */
struct HttpResponse
{
    enum class Failure
    {
        none,
        refused,    // the address is not allowed (scheme, host) before anything was sent
        connection, // no connection, name, TLS, time-out or broken transfer
        tooLarge    // the reply passed the size cap
    };

    Failure failure = Failure::none;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names as sent
    std::string body;

    [[nodiscard]] bool opened() const noexcept { return failure == Failure::none; }

    /** The first header of that name (compared without case, ASCII), or nullptr. */
    [[nodiscard]] const std::string* findHeader(const std::string& name) const
    {
        const auto lower = [](unsigned char c) { return std::tolower(c); };
        for (const auto& [key, value] : headers)
            if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                           [&](char a, char b) { return lower((unsigned char)a) == lower((unsigned char)b); }))
                return &value;
        return nullptr;
    }
};

/** Sends HTTP requests: the seam through which code below the online services reaches the network. The online
    services implement it over libcurl (see HttpTransport.h). @anyThread */
class HttpSender
{
public:
    virtual ~HttpSender() = default;

    /** Sends one request and waits for the whole reply (see HttpRequest for the limits it honours). */
    [[nodiscard]] virtual HttpResponse send(const HttpRequest& request) = 0;
};

} // namespace Ferrox::online
