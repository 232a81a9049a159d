#pragma once

#include "online/interfaces/HttpMessages.h"

#include <string>
#include <vector>

namespace Ferrox::online
{

/** Whether a URL may be requested: https with a host, or plain http only to 127.0.0.1, ::1 or localhost. */
[[nodiscard]] bool isAllowedServiceUrl(const std::string& url);

/** Sends one request over libcurl and waits for the whole reply. @anyThread

    Certificates and host names are always verified, redirects are never followed (a 3xx is returned as it is,
    so no bearer token travels to another address), the connection and the whole transfer are time-limited and
    the reply body is capped. Header lines of the block are sent as given, plus an empty "Expect:" so that no
    body waits for a 100-continue. */
[[nodiscard]] HttpResponse sendHttpRequest(const HttpRequest& request);

/** The HttpSender of the online services: sendHttpRequest behind the seam. */
class CurlHttpSender final : public HttpSender
{
public:
    [[nodiscard]] HttpResponse send(const HttpRequest& request) override { return sendHttpRequest(request); }
};

/** The multipart body of the parts under the boundary (text and file parts in the given order). */
[[nodiscard]] std::string buildMultipartBody(const std::vector<MultipartPart>& parts, const std::string& boundary);

} // namespace Ferrox::online
