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

MarivoEntity makeItem(const std::string& creator, const std::string& name, const std::string& id)
{
    MarivoEntity entity;
    entity.userName = creator;
    entity.name = name;
    entity.id = id.empty() ? creator + "/" + name : id;
    entity.entityType = "entity_type_0";
    return entity;
}

std::string makePageJson(const std::vector<MarivoEntity>& items)
{
    juce::Array<juce::var> array;
    for (const auto& item : items)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("id", juce::String(item.id));
        object->setProperty("name", juce::String::fromUTF8(item.name.c_str()));
        object->setProperty("user_name", juce::String::fromUTF8(item.userName.c_str()));
        object->setProperty("entity_type", juce::String(item.entityType));
        array.add(juce::var(object));
    }
    auto* page = new juce::DynamicObject();
    page->setProperty("page_size", 10);
    page->setProperty("current_page", 1);
    page->setProperty("total_pages", 1);
    page->setProperty("items", array);
    return juce::JSON::toString(juce::var(page), true).toStdString();
}

} // namespace Ferrox::test
