/*
 * Sends one blocking HTTP request through libcurl and turns the outcome into a response or a
 * failure kind. The URL is checked first, then the header lines and the body are prepared, and
 * libcurl runs with callbacks that share one Transfer record on the stack. The callbacks fill the
 * response, enforce the size cap and note whether the header block was complete. After the
 * transfer, that record decides between a usable reply, one that was too large and a connection
 * failure.
 */
#include "online/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace Ferrox::online
{
namespace
{
std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void initialiseCurlOnce()
{
    // Threads that send their first requests at the same time wait here until the one global
    // initialisation has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts
{
    bool valid = false;
    std::string scheme;
    std::string host;
};

// Splits a URL with libcurl's own parser, so the check and the later transfer read it alike. The
// parts stay invalid unless both scheme and host are found; with flags 0, text without a scheme is
// refused rather than given a default one.
UrlParts splitUrl(const std::string& url)
{
    UrlParts parts;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (handle == nullptr || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return parts;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK)
    {
        parts.valid = true;
        parts.scheme = lowerCase(scheme);
        parts.host = lowerCase(host);
    }
    // Both strings were copied above and belong to libcurl's allocator; curl_free accepts the null
    // left by a failed get.
    curl_free(scheme);
    curl_free(host);
    return parts;
}

struct Transfer
{
    HttpResponse* response;
    const HttpRequest* request;
    std::size_t received = 0;
    // Tells an abort for size apart from other aborted transfers, which libcurl reports with an
    // error code as well.
    bool overflow = false;
    /** The blank line that ends the last response's header block arrived. */
    bool headersComplete = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Comparing with the remaining room avoids an overflowing sum, and received never exceeds the
    // cap. With a cap of 100 and 90 received, a chunk of 20 exceeds the 10 left and is refused
    // whole.
    if (bytes > transfer.request->maxReplyBytes - transfer.received)
    {
        transfer.overflow = true;
        return 0; // aborts the transfer
    }
    transfer.received += bytes;
    if (transfer.request->bodySink)
        return transfer.request->bodySink(data, bytes) ? bytes : 0;
    transfer.response->body.append(data, bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.request->shouldCancel() ? 1 : 0; // non-zero aborts the transfer
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0)
    {
        transfer.response->headers.clear(); // keep only the last response's headers (after a 100-continue)
        transfer.headersComplete = false;
    }
    else if (line == "\r\n" || line == "\n")
        transfer.headersComplete = true;
    else if (const auto colon = line.find(':'); colon != std::string::npos)
        transfer.response->headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    // Returning any other count would make libcurl abort, so lines that match no case are accepted
    // and ignored.
    return bytes;
}

struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
} // namespace

bool isAllowedServiceUrl(const std::string& url)
{
    const auto parts = splitUrl(url);
    if (!parts.valid || parts.host.empty())
        return false;
    if (parts.scheme == "https")
        return true;
    // The host must match exactly, so a longer name that merely begins with localhost is refused
    // over http. The bracketed form is listed because libcurl's URL parser returns IPv6 hosts in
    // brackets.
    return parts.scheme == "http" &&
           (parts.host == "127.0.0.1" || parts.host == "[::1]" || parts.host == "::1" || parts.host == "localhost");
}

std::string buildMultipartBody(const std::vector<MultipartPart>& parts, const std::string& boundary)
{
    std::string body;
    for (const auto& part : parts)
    {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.fieldName + "\"";
        if (part.isFile)
        {
            body += "; filename=\"" + part.fileName + "\"\r\nContent-Type: " +
                    (part.contentType.empty() ? std::string("application/octet-stream") : part.contentType);
        }
        // Values are appended byte for byte, so file data may hold zero bytes. The blank line ends
        // the part's headers, and the closing line break belongs to the next delimiter.
        body += "\r\n\r\n" + part.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

HttpResponse sendHttpRequest(const HttpRequest& request)
{
    HttpResponse response;
    if (!isAllowedServiceUrl(request.url))
    {
        response.failure = HttpResponse::Failure::refused;
        return response;
    }

    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr)
    {
        response.failure = HttpResponse::Failure::connection;
        return response;
    }
    CURL* const handle = curl.get();

    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    auto addHeader = [&](const std::string& line)
    {
        // curl_slist_append returns the head of the same list, so ownership is released before the
        // reset; otherwise the reset would free the list it is about to hold. On null the old list
        // stays owned.
        if (auto* extended = curl_slist_append(headerList.get(), line.c_str()))
        {
            (void)headerList.release();
            headerList.reset(extended);
        }
    };

    bool hasContentType = false;
    std::size_t start = 0;
    while (start <= request.headerBlock.size() && !request.headerBlock.empty())
    {
        auto end = request.headerBlock.find('\n', start);
        if (end == std::string::npos)
            end = request.headerBlock.size();
        const std::string line = request.headerBlock.substr(start, end - start);
        if (!line.empty())
        {
            if (lowerCase(line).rfind("content-type:", 0) == 0)
                hasContentType = true;
            // libcurl drops a header whose value is empty unless it ends with ';' (curl's own convention).
            const bool emptyValue =
                line.back() == ':' || line.find_first_not_of(' ', line.find(':') + 1) == std::string::npos;
            // A line "X-Note:" is passed on as "X-Note;", which libcurl sends as a header with an
            // empty value.
            addHeader(emptyValue ? trimmed(line.substr(0, line.find(':'))) + ";" : line);
        }
        start = end + 1;
    }
    // Added without the semicolon form on purpose: a bare name and colon makes libcurl leave out
    // the header it would generate itself.
    addHeader("Expect:");

    std::string multipartBody;
    const bool multipart = !request.parts.empty();
    if (multipart)
    {
        // A boundary that cannot occur in the parts: the transport's own marker plus a counter.
        std::string boundary = "----BrevantFormBoundary7b3e";
        for (int attempt = 0;; ++attempt)
        {
            const auto candidate = boundary + std::to_string(attempt);
            // If a value already contains the marker followed by 0, the next round tries the
            // marker followed by 1, and so on until no value holds it.
            const bool clash = std::any_of(request.parts.begin(), request.parts.end(),
                                           [&](const auto& p) { return p.value.find(candidate) != std::string::npos; });
            if (!clash)
            {
                boundary = candidate;
                break;
            }
        }
        multipartBody = buildMultipartBody(request.parts, boundary);
        addHeader("Content-Type: multipart/form-data; boundary=" + boundary);
    }
    else if (request.hasBody && !hasContentType)
    {
        addHeader("Content-Type: " + (request.bodyContentType.empty() ? std::string("application/x-www-form-urlencoded")
                                                                      : request.bodyContentType));
    }

    Transfer transfer { &response, &request };
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Zero would select libcurl's default connect timeout and, for the total, no limit at all, so
    // both are raised to at least 1 ms.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, request.connectTimeoutMs)));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.totalTimeoutMs)));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    if (request.shouldCancel)
    {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    }

    // libcurl keeps only a pointer to the post data, so the chosen string must outlive the
    // transfer. The explicit size lets the body contain zero bytes.
    const std::string& body = multipart ? multipartBody : request.body;
    if (multipart || request.hasBody)
    {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
        if (request.verb != "POST")
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    }
    else if (request.verb != "GET")
    {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    }

    // libcurl ends a reply closed inside its header block without an error, with the status of the cut line; only
    // a complete block counts (libcurl itself refuses a body shorter than the length the headers announce).
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK || !transfer.headersComplete)
    {
        // An abort by shouldCancel or by the body sink also ends up as a connection failure; the
        // partial body is dropped in each case.
        response.failure = transfer.overflow ? HttpResponse::Failure::tooLarge : HttpResponse::Failure::connection;
        response.status = 0;
        response.body.clear();
        return response;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

} // namespace Ferrox::online
