#pragma once

#include "online/MarivoClient.h"
#include "support/LoopbackHttpServer.h"

#include <cstdint>
#include <string>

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

} // namespace Ferrox::test
