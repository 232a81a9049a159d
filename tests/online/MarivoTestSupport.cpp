#include "MarivoTestSupport.h"

#include "core/Base64.h"

namespace Ferrox::test
{
namespace
{
std::string base64Url(const std::string& bytes)
{
    const auto encoded = Base64::encode(bytes.data(), static_cast<std::int64_t>(bytes.size()),
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=");
    std::string text(encoded.get());
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}
} // namespace

std::string makeToken(const std::string& payloadJson)
{
    return base64Url("{\"alg\":\"HS256\",\"typ\":\"JWT\"}") + "." + base64Url(payloadJson) + ".c2lnbmF0dXJl";
}

std::string makeToken(const std::string& subject, std::int64_t expirySeconds)
{
    return makeToken("{\"sub\":\"" + subject + "\",\"exp\":" + std::to_string(expirySeconds) + "}");
}

MarivoClientConfig makeLoopbackConfig(const LoopbackHttpServer& server)
{
    MarivoClientConfig config;
    config.texts.set(MarivoClientConfig::apiId, "brevant");
    config.texts.set(MarivoClientConfig::productName, "Qorvane Brevant");
    config.texts.set(MarivoClientConfig::productVersion, "2.7.4 2025.12");
    config.texts.set(MarivoClientConfig::presetApiVersion, "2.7.4 2025.12");
    config.texts.set(MarivoClientConfig::systemInformation, "Standalone||Linux||Unknown");
    config.setEndpointsFromBaseUrl(server.baseUrl());
    config.timeoutMs = 2000;
    config.totalTimeoutMs = 3000;
    return config;
}

LoopbackHttpServer::Reply jsonReply(int status, const std::string& body)
{
    LoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.headers = { { "Content-Type", "application/json" } };
    reply.body = body;
    return reply;
}

} // namespace Ferrox::test
