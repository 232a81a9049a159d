#pragma once

#include "online/MarivoClient.h"
#include "online/MarivoRecords.h"
#include "support/LoopbackHttpServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** A JWT-shaped token (header.payload.signature, base64url, unpadded) whose payload is the given JSON text. */
std::string makeToken(const std::string& payloadJson);

/** A token with "sub" and an integer "exp" (seconds since 1970). */
std::string makeToken(const std::string& subject, std::int64_t expirySeconds);

/** A client configuration whose endpoints point at the server (short time-outs for tests). */
MarivoClientConfig makeLoopbackConfig(const LoopbackHttpServer& server);

/** A JSON reply of the given status and body. */
LoopbackHttpServer::Reply jsonReply(int status, const std::string& body);

/** An exchange item of a creator; its id is "creator/name" unless given. */
MarivoEntity makeItem(const std::string& creator, const std::string& name, const std::string& id = {});

/** The presets endpoint's JSON page holding the items in order. */
std::string makePageJson(const std::vector<MarivoEntity>& items);

} // namespace Ferrox::test
