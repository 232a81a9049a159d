// Service replies and tokens: a reply parses to an object or an array or to nothing, every record reader takes
// whatever parsed, and a token is stored only when its bytes are base64url and "." (so it adds no header line).
#include "FuzzSupport.h"

#include "core/JSONVar.h"
#include "online/MarivoClient.h"
#include "online/MarivoRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    juce::var reply;
    if (JSON::parseToVar(data, size, reply))
    {
        FERROX_FUZZ_CHECK(reply.isObject() || reply.isArray());
        MarivoEntity entity;
        MarivoEntityPage page;
        MarivoUserInfo user;
        juce::Array<MarivoUserInfo> users;
        MarivoDiscoverData discover;
        std::vector<MarivoAnnouncement> announcements;
        std::vector<DownloadablePackInfo> packs;
        MarivoEula eula;
        ProductDataBroadcast broadcast;
        (void)parseMarivoEntity(reply, entity);
        (void)parseMarivoEntityPage(reply, page);
        (void)parseMarivoUserInfo(reply, user);
        (void)parseMarivoUserInfoList(reply, users);
        (void)parseMarivoDiscoverData(reply, discover);
        (void)parseMarivoAnnouncements(reply, announcements);
        (void)parseDownloadablePacks(reply, packs);
        (void)parseMarivoEula(reply, eula);
        (void)parseProductDataBroadcast(reply, broadcast);
    }
    else
    {
        FERROX_FUZZ_CHECK(reply.isVoid());
    }

    // The same bytes as a token, as an "Authorization" header or the session file hands it over.
    const auto* bytes = reinterpret_cast<const char*>(data);
    const bool wellFormed = MarivoClient::isWellFormedToken(bytes, size);
    const auto token = juce::String::fromUTF8(bytes, wellFormed ? static_cast<int>(size) : 0);
    LoginSession session;
    MarivoClient::setSessionToken(session, token, "e@x", "name");
    FERROX_FUZZ_CHECK(session.token.isEmpty() || (wellFormed && session.token == token));
    const auto headers = MarivoClient::makeHeaders("A: b", "https://h.example/x", token, true);
    FERROX_FUZZ_CHECK(juce::StringArray::fromLines(headers).size() == 4);
    return 0;
}
