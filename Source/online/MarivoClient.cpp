/*
 * Turns calls on the Marivo service into HTTP requests and their JSON replies into typed results.
 * Most methods fill a RequestOptions, pass it to performRequest with the account or the exchange
 * session, and hand the parsed reply to a parser. Registration and login go through
 * performTokenRequest instead, which takes its bearer token from the caller and reads a new one
 * from a reply header. The new token reaches a session only through setSessionToken. Session locks
 * are held just to copy or change fields, never while a request runs.
 */
#include "online/MarivoClient.h"

#include "core/Base64.h"
#include "core/JSONVar.h"
#include "online/JsonNumbers.h"

#include <chrono>

namespace Ferrox
{
namespace
{
constexpr const char* serviceName = "Discover";
constexpr const char* unexpectedResponse = "Unexpected response from server";
constexpr const char* serverErrorText = "Unexpected server error. Please try again later.";
// Used when a successful reply has the wrong shape, whereas unexpectedResponse covers oversized
// replies and error replies without a detail text.
constexpr const char* invalidResponseText = "Invalid response";
constexpr const char* octetStream = "application/octet-stream";

// "exp" is seconds since 1970; beyond the year 9999 it cannot be a real expiry, and ×1000 must not overflow.
constexpr std::int64_t maxExpirySeconds = 253402300799;

// The base64url order: '-' and '_' stand at positions 62 and 63, and the padding sign follows as
// the 65th character.
const char* base64UrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=";

// Escapes text byte by byte in UTF-8, leaving ASCII letters, digits and the characters in keep as
// they are. A space becomes %20, and é, two bytes in UTF-8, becomes %C3%A9.
juce::String percentEscape(const juce::String& text, const char* keep)
{
    static const char* hex = "0123456789ABCDEF";
    juce::String out;
    const std::string bytes = text.toStdString();
    for (const unsigned char c : bytes)
    {
        // The zero test is needed because strchr also finds the terminator of keep, which would
        // make a zero byte count as plain.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           (c != 0 && std::strchr(keep, c) != nullptr);
        if (plain)
            out << static_cast<char>(c);
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

// Accepts "exp" only as a JSON integer; text and fractions are refused. The value is written
// before the range test, so callers may use seconds only when the result is true.
bool readExpirySeconds(const juce::var& payload, std::int64_t& seconds)
{
    if (!isJsonObject(payload))
        return false;
    const auto exp = payload.getProperty("exp", {});
    if (!(exp.isInt() || exp.isInt64()))
        return false;
    seconds = static_cast<juce::int64>(exp);
    // The largest accepted value times 1000 is about 2.5e14, far inside the 64-bit range, so
    // callers can convert to milliseconds without a further check.
    return seconds >= 0 && seconds <= maxExpirySeconds;
}

// An empty or malformed body gives a void value rather than an error. Callers notice it through
// their shape checks, while calls that need no reply data succeed on the status alone.
juce::var parseBody(const std::string& body)
{
    if (body.empty())
        return {};
    juce::var parsed;
    if (!JSON::parseToVar(body.data(), body.size(), parsed))
        return {};
    return parsed;
}

// Builds the failure for an error reply: the server's own "detail" text when the body is an object
// that has one, the general text otherwise. It never returns success.
juce::Result detailOrUnexpected(const juce::var& body)
{
    if (isJsonObject(body))
    {
        const auto detail = body.getProperty("detail", {}).toString();
        if (detail.isNotEmpty())
            return juce::Result::fail(detail);
    }
    return juce::Result::fail(unexpectedResponse);
}

std::string toStd(const juce::String& text)
{
    return text.toStdString();
}

online::MultipartPart textPart(const std::string& name, const std::string& value)
{
    return { name, value, false, {}, {} };
}

online::MultipartPart filePart(const std::string& name, const juce::MemoryBlock& data, const juce::String& fileName)
{
    // An empty block stays an empty string without its data pointer being used; the part is still
    // sent as a file with no content.
    std::string bytes;
    if (data.getSize() > 0)
        bytes.assign(static_cast<const char*>(data.getData()), data.getSize());
    return { name, std::move(bytes), true, toStd(fileName), octetStream };
}

juce::String jsonText(const juce::var& value)
{
    // The second argument puts the whole JSON text on one line.
    return juce::JSON::toString(value, true);
}
} // namespace

MarivoClient::MarivoClient(const MarivoClientConfig& configToUse, Clock clockToUse)
    : config(configToUse)
    , clock(std::move(clockToUse))
{
    // Built once, because these lines are the same for every request. The block has no line break
    // at its end; makeHeaders starts its own text with one.
    fixedHeaders = "Qorvane-Product-Name: " + config.texts[MarivoClientConfig::productName] +
                   "\nQorvane-Product-Version: " + config.texts[MarivoClientConfig::productVersion] +
                   "\nQorvane-Preset-API-Version: " + config.texts[MarivoClientConfig::presetApiVersion] +
                   "\nQorvane-System-Information: " + config.texts[MarivoClientConfig::systemInformation];
}

// Time in milliseconds since 1970, from the injected clock when there is one. The expiry checks
// read time only here, so a supplied clock controls them fully and must use the same unit.
std::int64_t MarivoClient::now() const
{
    if (clock)
        return clock();
    return juce::Time::currentTimeMillis();
}

juce::String MarivoClient::getConnectionErrorText()
{
    return juce::String("An error has occurred while trying to connect to the ") + serviceName +
           " server.\nPlease check your internet connection and try again.";
}

// Accepts only letters, digits, '-', '_' and '.', the characters of a base64url token with dots
// between its segments. Null and empty input are refused. It checks the characters alone; the
// number of segments is checked in decodeTokenPayload.
bool MarivoClient::isWellFormedToken(const char* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return false;
    for (std::size_t i = 0; i < size; ++i)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

bool MarivoClient::isWellFormedToken(const juce::String& token)
{
    // The stored bytes, not the decoded characters: a stray UTF-8 byte decodes to some character in any case.
    return isWellFormedToken(token.toRawUTF8(), token.getNumBytesAsUTF8());
}

// Builds the header block for one request: the fixed lines, the bearer token and an origin derived
// from the URL. For an authority of user@host:8443 the user part is dropped, and the origin
// consists of the scheme, host and port 8443. Lines are joined by single line breaks, the form the
// transport splits again.
juce::String MarivoClient::makeHeaders(const juce::String& fixedBlock, const juce::String& url,
                                       const juce::String& token, bool json)
{
    // A token with a line break or any other character outside base64url could add header lines.
    const juce::String safeToken = isWellFormedToken(token) ? token : juce::String();

    const auto schemeEnd = url.indexOf("://");
    const auto scheme = schemeEnd >= 0 ? url.substring(0, schemeEnd) : juce::String();
    auto authority = schemeEnd >= 0 ? url.substring(schemeEnd + 3) : url;
    const auto authorityEnd = authority.indexOfAnyOf("/?#");
    // The authority ends at the first slash, question mark or hash, and must be cut before the
    // search for '@' and ':', which may also occur in a path or query.
    if (authorityEnd >= 0)
        authority = authority.substring(0, authorityEnd);
    if (authority.containsChar('@'))
        authority = authority.fromLastOccurrenceOf("@", false, false);
    juce::String host = authority;
    juce::String portText;
    const auto lastColon = authority.lastIndexOfChar(':');
    // A colon inside an IPv6 address is not a port separator. In "[::1]" the bracket at index 4
    // lies after the last colon at 2, so nothing is split; in "[::1]:8080" the colon at 5 lies
    // after it, and 8080 is the port.
    if (lastColon >= 0 && authority.indexOfChar(']') < lastColon)
    {
        host = authority.substring(0, lastColon);
        portText = authority.substring(lastColon + 1);
    }

    // A refused or missing token still gives an authorization line, only with nothing after
    // "Bearer ".
    juce::String headers = fixedBlock + "\nauthorization: Bearer " + safeToken + "\norigin: " + scheme + "://" + host;
    // A port that is zero or not a number is left out, while an explicit one is kept even if it is
    // the scheme's default.
    if (portText.isNotEmpty() && portText.getIntValue() != 0)
        headers << ":" << portText.getIntValue();
    if (json)
        headers << "\nContent-Type: application/json";
    return headers;
}

// Sends one request with the session's token and maps the outcome to a Result. The caller's status
// is 0 until a response arrives, so 0 after a failure means that none was usable. The options are
// taken by value so that the parts, with their file data, can be moved instead of copied. A
// non-null reply receives the parsed body for error statuses too.
juce::Result MarivoClient::performRequest(const juce::String& url, RequestOptions options, juce::var* reply,
                                          LoginSession& session) const
{
    // The copy is kept for the whole call: it goes into the header now and is compared with the
    // session again after a 401.
    const juce::String token = session.copyToken();
    int localStatus = 0;
    int& status = options.statusCode != nullptr ? *options.statusCode : localStatus;
    status = 0;

    online::HttpRequest request;
    request.url = toStd(url);
    if (!options.query.empty())
    {
        juce::String query;
        for (const auto& [name, value] : options.query)
        {
            if (query.isNotEmpty())
                query << "&";
            query << escapeQueryText(name);
            // A parameter with an empty value is sent as its bare name. The pairs a = "x y" and b
            // = "" give "a=x%20y&b".
            if (value.isNotEmpty())
                query << "=" << escapeQueryText(value);
        }
        request.url += "?" + toStd(query);
    }
    // Read before the parts are moved away on the next line, since the verb and the headers below
    // depend on it.
    const bool multipart = !options.parts.empty();
    request.parts = std::move(options.parts);
    request.hasBody = options.postData.has_value();
    if (request.hasBody)
        request.body = *options.postData;
    // An explicit verb wins. Without one, a body or parts select POST and anything else GET, which
    // is why many callers leave the verb empty.
    request.verb = options.verb.isNotEmpty() ? toStd(options.verb) : (request.hasBody || multipart ? "POST" : "GET");
    if (request.verb == "POST" && !request.hasBody && !multipart)
        request.hasBody = true; // a POST without data still sends an empty body
    // A multipart request gets no content type here, because only the transport knows the boundary
    // and adds the matching line itself.
    request.headerBlock = toStd(makeHeaders(fixedHeaders, url, token, !multipart));
    request.connectTimeoutMs = config.timeoutMs;
    request.totalTimeoutMs = config.totalTimeoutMs;
    // A negative setting would turn into a huge unsigned cap. As 0 it instead refuses any reply
    // with a body.
    request.maxReplyBytes = static_cast<std::size_t>(std::max(0, config.maxReplyBytes));

    const auto response = online::sendHttpRequest(request);
    // An oversized reply means the server was reached, so it must not be reported as a connection
    // problem. The status stays 0.
    if (response.failure == online::HttpResponse::Failure::tooLarge)
        return juce::Result::fail(unexpectedResponse);
    if (!response.opened())
        return juce::Result::fail(getConnectionErrorText());

    status = response.status;
    juce::var localReply;
    juce::var& parsed = reply != nullptr ? *reply : localReply;
    parsed = parseBody(response.body);

    if (status >= 200 && status <= 299)
        return juce::Result::ok();
    if (status == 401)
    {
        // Only the session that sent this token signs out: a token stored meanwhile by another thread stays.
        const std::lock_guard<std::recursive_mutex> guard(session.lock);
        // clear() takes the same lock again, which works because the mutex is recursive. After the
        // sign-out the 401 still goes on to return the server's detail text as the failure.
        if (session.token == token)
            session.clear();
    }
    // For 500 the body is not consulted for the message, even when it has a detail text.
    if (status == 500)
        return juce::Result::fail(serverErrorText);
    return detailOrUnexpected(parsed);
}

// Returns the JSON payload of a token with three dot-separated segments, or a void value when a
// step fails. Only the middle segment is decoded. isTokenValidFor and setSessionToken both rely on
// it, so they accept the same token format.
juce::var MarivoClient::decodeTokenPayload(const juce::String& token)
{
    if (!isWellFormedToken(token))
        return {};
    juce::StringArray segments;
    segments.addTokens(token, ".", "");
    if (segments.size() != 3)
        return {};
    auto middle = segments[1].toStdString();
    // Tokens usually omit the padding, so it is restored to a multiple of four: a segment of 10
    // characters gets two padding signs.
    while (middle.size() % 4 != 0)
        middle += '=';
    std::int64_t length = 0;
    const auto decoded =
        Base64::decode(middle.data(), static_cast<std::int64_t>(middle.size()), length, base64UrlAlphabet);
    if (decoded == nullptr)
        return {};
    juce::var payload;
    // An empty middle segment or a decoded length of 0 ends here, before the parser is given any
    // bytes.
    if (length <= 0 || !JSON::parseToVar(decoded.get(), static_cast<std::size_t>(length), payload))
        return {};
    return payload;
}

// Replaces the session's token as one step under the lock, so other threads never see a token with
// another token's user id or expiry. The old token, user id and expiry are emptied first; an
// unusable new token therefore leaves the session signed out. Email and userName change only on
// success.
void MarivoClient::setSessionToken(LoginSession& session, const juce::String& token, const juce::String& email,
                                   const juce::String& userName)
{
    const std::lock_guard<std::recursive_mutex> guard(session.lock);
    session.token.clear();
    session.userId.clear();
    session.expiryMs = 0;

    if (!isWellFormedToken(token))
        return;
    const auto payload = decodeTokenPayload(token);
    std::int64_t expirySeconds = 0;
    // The token must name its user as text in "sub" and carry an acceptable "exp"; a token lacking
    // either is not stored.
    if (!isJsonObject(payload) || !payload.getProperty("sub", {}).isString() ||
        !readExpirySeconds(payload, expirySeconds))
        return;
    session.token = token;
    session.userId = payload.getProperty("sub", {}).toString();
    session.email = email;
    session.userName = userName;
    session.expiryMs = expirySeconds * 1000;
}

// Tells whether the token will still be valid after the given minutes. With 5 minutes, 300000 ms
// are added to the current time, and the sum must lie strictly before the expiry. A token that
// cannot be decoded counts as expired.
bool MarivoClient::isTokenValidFor(const juce::String& token, int minutes) const
{
    std::int64_t expirySeconds = 0;
    if (!readExpirySeconds(decodeTokenPayload(token), expirySeconds))
        return false;
    return now() + static_cast<std::int64_t>(minutes) * 60000 < expirySeconds * 1000;
}

bool MarivoClient::isSessionValidFor(std::int64_t expiryMs, int minutes) const
{
    // The same comparison with the stored milliseconds, without decoding a token. The 0 of a
    // signed-out session lies in the past, so it fails. The cast comes before the multiplication
    // to keep large minute counts from overflowing int.
    return now() + static_cast<std::int64_t>(minutes) * 60000 < expiryMs;
}

// Translates a sort number into the server's sort key and two filter flags. Each output is written
// on every call, so callers need not reset them.
void MarivoClient::lookUpSortType(int sortType, juce::String& sortKey, bool& fromFollowedUsers, bool& featured)
{
    fromFollowedUsers = sortType == 6;
    featured = sortType == 7;
    switch (sortType)
    {
        case 1:
            sortKey = "desc_relevance";
            break;
        case 2:
            sortKey = "asc_relevance";
            break;
        case 3:
        case 6:
        // Types 6 and 7 are filters rather than orders of their own: they set a flag above and
        // list the newest first, as type 3 does.
        case 7:
            sortKey = "desc_datetime";
            break;
        case 4:
            sortKey = "asc_datetime";
            break;
        case 8:
            sortKey = "desc_liked";
            break;
        case 9:
            sortKey = "desc_bookmarked";
            break;
        case 10:
            sortKey = "desc_hotness";
            break;
        // Numbers without a case, such as 0 and 5, fall back to popularity instead of failing.
        default:
            sortKey = "desc_popularity";
            break;
    }
}

// Fills the query used both as URL parameters by getPresets and as JSON by getDiscoverContent.
// Empty search fields are not assigned, so they keep the query's initial state; page and page size
// are passed on unchecked.
MarivoPresetQuery MarivoClient::buildPresetQuery(const MarivoSearchRequest& request) const
{
    MarivoPresetQuery query;
    query.productType = config.texts[MarivoClientConfig::apiId];
    if (request.entityType.isNotEmpty())
        query.entityType = request.entityType;
    if (request.userName.isNotEmpty())
        query.userName = request.userName;
    if (request.search.isNotEmpty())
        query.search = request.search;
    query.groupFolders = true;
    juce::String sortKey;
    lookUpSortType(request.sortType, sortKey, query.fromFollowedUsers, query.featured);
    query.sort = sortKey;
    query.page = request.page;
    query.pageSize = request.pageSize;
    return query;
}

// Joins with a single slash whether or not the URL ends with one or the segment starts with one:
// "a/" and "/b" give "a/b". The segment is not escaped here, so text from outside must go through
// escapePathText first.
juce::String MarivoClient::appendPathSegment(const juce::String& url, const juce::String& segment)
{
    const auto tail = segment.startsWithChar('/') ? segment.substring(1) : segment;
    return url.endsWithChar('/') ? url + tail : url + "/" + tail;
}

// The slash is not among the kept characters, so an id "a/b" becomes "a%2Fb" and stays one path
// segment.
juce::String MarivoClient::escapePathText(const juce::String& text)
{
    return percentEscape(text, ",$_-.*!'()");
}

// '&', '=' and '+' are escaped, so a value cannot be read as a further parameter. The kept set
// differs from the path version, so the two are not interchangeable.
juce::String MarivoClient::escapeQueryText(const juce::String& text)
{
    return percentEscape(text, "_-.~()");
}

// Token requests -----------------------------------------------------------------------------------------------

juce::Result MarivoClient::performTokenRequest(TokenRequestKind kind, const juce::String& bearerToken,
                                               const std::string& body, MarivoLoginReply& reply) const
{
    // Common path of registration and both logins. It uses the caller's bearer token and touches
    // no session, so a 401 here signs nobody out. On success the new token is only placed in the
    // reply, and storing it is left to the caller.
    const int index = kind == TokenRequestKind::registerUser ? 1 : kind == TokenRequestKind::login ? 2 : 3;
    const auto url = endpoint(index);
    online::HttpRequest request;
    request.verb = "POST";
    request.url = toStd(url);
    request.hasBody = true;
    request.body = body;
    request.headerBlock = toStd(makeHeaders(fixedHeaders, url, bearerToken, false));
    request.connectTimeoutMs = config.timeoutMs;
    request.totalTimeoutMs = config.totalTimeoutMs;
    request.maxReplyBytes = static_cast<std::size_t>(std::max(0, config.maxReplyBytes));

    // Reset before sending, so a reused reply does not keep an old status when no response
    // arrives.
    reply.statusCode = 0;
    const auto response = online::sendHttpRequest(request);
    if (response.failure == online::HttpResponse::Failure::tooLarge)
        return juce::Result::fail(unexpectedResponse);
    if (!response.opened())
        return juce::Result::fail(getConnectionErrorText());
    reply.statusCode = response.status;
    const auto parsed = parseBody(response.body);

    // Only 201 counts as success; even a 200 goes on to the failure texts below.
    if (response.status == 201)
    {
        const auto* header = response.findHeader("authorization");
        const std::string prefix = "Bearer ";
        // The order of the tests matters: once the prefix is known to match, the header has at
        // least its 7 characters and the subtraction cannot wrap. An empty token after the prefix
        // is refused as malformed.
        if (header == nullptr || header->rfind(prefix, 0) != 0 ||
            !isWellFormedToken(header->data() + prefix.size(), header->size() - prefix.size()))
            return juce::Result::fail("Couldn't parse authorization header.");
        reply.token =
            juce::String::fromUTF8(header->data() + prefix.size(), static_cast<int>(header->size() - prefix.size()));
        reply.userName = isJsonObject(parsed) ? parsed.getProperty("username", {}).toString() : juce::String();
        if (kind == TokenRequestKind::loginV2)
        {
            const auto anon = isJsonObject(parsed) ? parsed.getProperty("anon", {}) : juce::var();
            // Without an "anon" entry the user is taken as anonymous. The other request kinds
            // leave this field as the caller had it.
            reply.anonymous = anon.isVoid() || anon.isUndefined() ? true : static_cast<bool>(anon);
        }
        return juce::Result::ok();
    }

    // The same status can have a different meaning for each kind: 404 tells a login that the user
    // must register first, while loginV2 has no text of its own for it.
    switch (kind)
    {
        case TokenRequestKind::login:
            if (response.status == 401)
                return juce::Result::fail("Login failed");
            if (response.status == 404)
                return juce::Result::fail("Please register user");
            return juce::Result::fail("Unexpected error occurred.");
        case TokenRequestKind::loginV2:
            if (response.status == 401)
                return juce::Result::fail("Login failed");
            return juce::Result::fail("Unexpected error occurred.");
        case TokenRequestKind::registerUser:
            if (response.status == 500)
                return juce::Result::fail(serverErrorText);
            return detailOrUnexpected(parsed);
    }
    return juce::Result::fail(unexpectedResponse);
}

juce::Result MarivoClient::registerUser(const juce::String& bearerToken, const juce::String& userName,
                                        MarivoLoginReply& reply) const
{
    // The object is reference-counted, so the temporary var made from it below owns it and frees
    // it once the text is built.
    auto* object = new juce::DynamicObject();
    object->setProperty("username", userName);
    return performTokenRequest(TokenRequestKind::registerUser, bearerToken, toStd(jsonText(juce::var(object))), reply);
}

// Posts an empty body; the bearer token is the only input. loginV2 works the same way against its
// own endpoint and also sets reply.anonymous.
juce::Result MarivoClient::login(const juce::String& bearerToken, MarivoLoginReply& reply) const
{
    return performTokenRequest(TokenRequestKind::login, bearerToken, {}, reply);
}

juce::Result MarivoClient::loginV2(const juce::String& bearerToken, MarivoLoginReply& reply) const
{
    return performTokenRequest(TokenRequestKind::loginV2, bearerToken, {}, reply);
}

// Items --------------------------------------------------------------------------------------------------------

juce::Result MarivoClient::getPresets(const MarivoSearchRequest& searchRequest, bool useAccountSession,
                                      MarivoEntityPage& page, int& statusCode) const
{
    RequestOptions options;
    options.query = buildPresetQuery(searchRequest).toQueryParameters();
    options.statusCode = &statusCode;
    juce::var reply;
    // The choice of session decides more than the token sent, since a 401 signs out that same
    // session.
    const auto result = performRequest(endpoint(4), std::move(options), &reply,
                                       useAccountSession ? getAccountSession() : getExchangeSession());
    if (result.failed())
        return result;
    // A 2xx status with an empty or malformed body passes performRequest, so the shape is checked
    // before parsing.
    if (!isJsonObject(reply))
        return juce::Result::fail(invalidResponseText);
    return parseEntityPage(reply, page);
}

// Builds the form shared by uploading and overwriting; only the verb differs, on the same
// endpoint. Optional fields without a value are left out, while "hidden" is always sent and counts
// as false when unset.
juce::Result MarivoClient::sendUpload(const juce::String& verb, const PostPresetRequest& request, int& statusCode) const
{
    RequestOptions options;
    options.verb = verb;
    options.statusCode = &statusCode;
    options.parts.push_back(textPart("product_type", toStd(config.texts[MarivoClientConfig::apiId])));
    options.parts.push_back(textPart("entity_type", toStd(request.entityType)));
    options.parts.push_back(textPart("name", toStd(request.name)));
    options.parts.push_back(textPart("hidden", request.hidden.value_or(false) ? "true" : "false"));
    options.parts.push_back(textPart("entity_metadata", toStd(jsonText(request.entityMetadata))));
    if (request.impersonatedUserId)
        options.parts.push_back(textPart("impersonate_user_id", *request.impersonatedUserId));
    if (request.presetFolderId.isNotEmpty())
        options.parts.push_back(textPart("preset_folder_id", toStd(request.presetFolderId)));
    options.parts.push_back(filePart("preset_file", request.fileData, request.fileName));
    // The reply body is not needed on success, but performRequest still parses it locally to find
    // the detail text of an error.
    return performRequest(endpoint(4), std::move(options), nullptr, getExchangeSession());
}

juce::Result MarivoClient::uploadPreset(const PostPresetRequest& request, int& statusCode) const
{
    return sendUpload("POST", request, statusCode);
}

juce::Result MarivoClient::overwritePreset(const PostPresetRequest& request, int& statusCode) const
{
    return sendUpload("PUT", request, statusCode);
}

// Deletes by a path made of the preset endpoint and the escaped id. An empty reply body is no
// failure, as only the status counts.
juce::Result MarivoClient::deletePreset(const juce::String& itemId, int& statusCode) const
{
    RequestOptions options;
    options.verb = "DELETE";
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(4), escapePathText(itemId)), std::move(options), nullptr,
                          getExchangeSession());
}

juce::Result MarivoClient::getDiscoverContent(const juce::Array<MarivoSearchRequest>& requests,
                                              MarivoDiscoverData& data, int& statusCode) const
{
    juce::Array<juce::var> queries;
    // Several searches travel in one request, in the order given, each built like a getPresets
    // query but as JSON.
    for (const auto& request : requests)
        queries.add(buildPresetQuery(request).toVar());
    auto* object = new juce::DynamicObject();
    object->setProperty("preset_requests", queries);
    object->setProperty("discover_product_type", config.texts[MarivoClientConfig::apiId]);
    RequestOptions options;
    // Setting the body without a verb makes performRequest choose POST.
    options.postData = toStd(jsonText(juce::var(object)));
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(6), std::move(options), &reply, getExchangeSession());
    if (result.failed())
        return result;
    return parseMarivoDiscoverData(reply, data);
}

// Uploads a folder and its items in one multipart request. The "presets" part describes the items
// as JSON, and the file parts follow separately, matched to it by generated names. The parts alone
// make it a POST.
juce::Result MarivoClient::uploadFolder(const FolderUploadRequest& request, int& statusCode) const
{
    RequestOptions options;
    options.statusCode = &statusCode;
    options.parts.push_back(textPart("product_type", toStd(config.texts[MarivoClientConfig::apiId])));
    options.parts.push_back(textPart("name", toStd(request.folderName)));
    options.parts.push_back(textPart("hidden", request.hidden.value_or(false) ? "true" : "false"));
    options.parts.push_back(textPart("entity_metadata", toStd(jsonText(request.entityMetadata))));
    if (request.impersonatedUserId)
        options.parts.push_back(textPart("impersonate_user_id", *request.impersonatedUserId));
    juce::Array<juce::var> presets;
    for (int i = 0; i < request.items.size(); ++i)
    {
        const auto& item = request.items.getReference(i);
        auto* object = new juce::DynamicObject();
        object->setProperty("name", item.name);
        object->setProperty("entity_type", item.entityType);
        object->setProperty("entity_metadata", item.entityMetadata);
        // The link between description and data: the item at index 0 names "fpn_0", and the second
        // loop must send its file under exactly that name. Both loops therefore have to run over
        // the same items in the same order.
        object->setProperty("file_parameter_name", "fpn_" + juce::String(i));
        presets.add(juce::var(object));
    }
    options.parts.push_back(textPart("presets", toStd(jsonText(presets))));
    for (int i = 0; i < request.items.size(); ++i)
    {
        const auto& item = request.items.getReference(i);
        options.parts.push_back(filePart("fpn_" + std::to_string(i), item.fileData, item.fileName));
    }
    return performRequest(endpoint(7), std::move(options), nullptr, getExchangeSession());
}

// Asks for the download addresses of an item; it does not fetch the file itself. The reply may
// hold a single "url", a list "urls", both or neither, and a missing one just stays empty without
// an error.
juce::Result MarivoClient::downloadEntity(const juce::String& itemId, bool useGet, MarivoDownloadReply& reply) const
{
    RequestOptions options;
    options.verb = useGet ? "GET" : "POST";
    options.statusCode = &reply.statusCode;
    juce::var body;
    const auto result = performRequest(appendPathSegment(endpoint(8), escapePathText(itemId)), std::move(options),
                                       &body, getExchangeSession());
    // Cleared before the result is checked, so a reused reply never shows the addresses of an
    // earlier item after a failure.
    reply.url.clear();
    reply.urls.clear();
    if (result.failed())
        return result;
    if (!isJsonObject(body))
        return juce::Result::fail(invalidResponseText);
    if (body.getDynamicObject()->hasProperty("url"))
        reply.url = body.getProperty("url", {}).toString();
    // getArray gives null when "urls" is absent or not an array, and the list is then skipped.
    if (const auto* urls = body.getProperty("urls", {}).getArray())
        for (const auto& url : *urls)
            reply.urls.add(url.toString());
    return juce::Result::ok();
}

// Bookmarking and its reversal use the same address: POST sets the bookmark and DELETE removes it.
// follow and unfollow form the same pair for user names.
juce::Result MarivoClient::bookmark(const juce::String& itemId, int& statusCode) const
{
    RequestOptions options;
    options.verb = "POST";
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(10), escapePathText(itemId)), std::move(options), nullptr,
                          getExchangeSession());
}

juce::Result MarivoClient::unbookmark(const juce::String& itemId, int& statusCode) const
{
    RequestOptions options;
    options.verb = "DELETE";
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(10), escapePathText(itemId)), std::move(options), nullptr,
                          getExchangeSession());
}

// Profiles -----------------------------------------------------------------------------------------------------

juce::Result MarivoClient::follow(const juce::String& userName, int& statusCode) const
{
    RequestOptions options;
    options.verb = "POST";
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(11), escapePathText(userName)), std::move(options), nullptr,
                          getExchangeSession());
}

// The name is escaped like an item id, so a slash or space in it cannot change the path.
juce::Result MarivoClient::unfollow(const juce::String& userName, int& statusCode) const
{
    RequestOptions options;
    options.verb = "DELETE";
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(11), escapePathText(userName)), std::move(options), nullptr,
                          getExchangeSession());
}

juce::Result MarivoClient::getUserInfo(MarivoUserInfo& user, int& statusCode) const
{
    RequestOptions options;
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(12), std::move(options), &reply, getExchangeSession());
    if (result.failed())
        return result;
    // The reply must be an object before it reaches the parser; a 2xx with no body is reported as
    // invalid.
    if (!isJsonObject(reply))
        return juce::Result::fail(invalidResponseText);
    return parseUserInfo(reply, user);
}

juce::Result MarivoClient::updateUserInfo(const UserInfoUpdate& update, int& statusCode) const
{
    // Text fields travel first, then the files; the empty "placeholder" file keeps the body multipart even
    // without a picture.
    RequestOptions options;
    options.statusCode = &statusCode;
    // An unset bio is not sent at all, whereas one set to empty text is sent as an empty field.
    if (update.bio)
        options.parts.push_back(textPart("bio", toStd(*update.bio)));
    options.parts.push_back({ "placeholder", {}, true, "placeholder", octetStream });
    if (update.profilePicture)
        options.parts.push_back(filePart("profile_pic", *update.profilePicture, "profile_pic"));
    // The parts turn this into a POST; getUserInfo reads from the same endpoint with a GET.
    return performRequest(endpoint(12), std::move(options), nullptr, getExchangeSession());
}

juce::Result MarivoClient::getFollowers(const juce::String& userName, juce::Array<MarivoUserInfo>& users,
                                        int& statusCode) const
{
    RequestOptions options;
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(appendPathSegment(endpoint(13), escapePathText(userName)), std::move(options),
                                       &reply, getExchangeSession());
    if (result.failed())
        return result;
    // Unlike getUserInfo there is no object check here, because the list is handed to its parser
    // in whatever shape it came.
    return parseUserInfoList(reply, users);
}

juce::Result MarivoClient::getFollowees(const juce::String& userName, juce::Array<MarivoUserInfo>& users,
                                        int& statusCode) const
{
    RequestOptions options;
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(appendPathSegment(endpoint(14), escapePathText(userName)), std::move(options),
                                       &reply, getExchangeSession());
    if (result.failed())
        return result;
    return parseUserInfoList(reply, users);
}

// Searches users by text. The reply must be a bare array of objects, and a missing name or id
// becomes empty text. Matches are added to the end of found.users, so the caller passes an empty
// result to get only the new ones.
juce::Result MarivoClient::searchUser(const juce::String& search, MarivoUserSearchResult& found) const
{
    RequestOptions options;
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] }, { "search", search } };
    options.statusCode = &found.statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(16), std::move(options), &reply, getExchangeSession());
    if (result.failed())
        return result;
    const auto* list = reply.getArray();
    if (list == nullptr)
        return juce::Result::fail(invalidResponseText);
    for (const auto& element : *list)
    {
        if (!isJsonObject(element))
            return juce::Result::fail(invalidResponseText);
        found.users.add({ element.getProperty("name", {}).toString(), element.getProperty("id", {}).toString() });
    }
    return juce::Result::ok();
}

juce::Result MarivoClient::enableMonetization(MarivoLinkReply& reply) const
{
    RequestOptions options;
    options.verb = "POST";
    options.statusCode = &reply.statusCode;
    juce::var body;
    const auto result = performRequest(endpoint(22), std::move(options), &body, getExchangeSession());
    if (result.failed())
        return result;
    if (!isJsonObject(body))
        return juce::Result::fail(invalidResponseText);
    // Written only after a successful reply of the right shape; an object without "url" gives an
    // empty text and still counts as success.
    reply.url = body.getProperty("url", {}).toString().toStdString();
    return juce::Result::ok();
}

// Account-level ------------------------------------------------------------------------------------------------

juce::Result MarivoClient::postUsageReports(const std::string& reportsJson, int& statusCode) const
{
    // The reports arrive as finished JSON text and are sent unchanged, with POST chosen because a
    // body is set. From here on the calls use the account session, so a 401 signs out that one and
    // leaves the exchange session alone.
    RequestOptions options;
    options.postData = reportsJson;
    options.statusCode = &statusCode;
    return performRequest(appendPathSegment(endpoint(15), "extended_report"), std::move(options), nullptr,
                          getAccountSession());
}

juce::Result MarivoClient::getPopularPacks(nlohmann::json& document, int& statusCode) const
{
    RequestOptions options;
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] } };
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result =
        performRequest(appendPathSegment(endpoint(15), "popular"), std::move(options), &reply, getAccountSession());
    if (result.failed())
        return result;
    // Converts the parsed reply to the other JSON type for the caller; a reply that cannot be
    // converted is reported as invalid.
    if (!toJsonDocument(reply, document))
        return juce::Result::fail(invalidResponseText);
    return juce::Result::ok();
}

juce::Result MarivoClient::getAnnouncements(std::vector<MarivoAnnouncement>& list, int& statusCode) const
{
    RequestOptions options;
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] } };
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(17), std::move(options), &reply, getAccountSession());
    if (result.failed())
        return result;
    // The parser's result is returned directly, so a failure can come from the request or from the
    // content; statusCode helps to tell them apart.
    return parseMarivoAnnouncements(reply, list);
}

juce::Result MarivoClient::getDownloadablePacks(std::vector<DownloadablePackInfo>& list, int& statusCode) const
{
    RequestOptions options;
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] } };
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(19), std::move(options), &reply, getAccountSession());
    if (result.failed())
        return result;
    return parseDownloadablePacks(reply, list);
}

// Sends the local settings and returns the server's set, both as arrays of namespaces with items
// that hold a value and a timestamp. The reply is checked in full first: one malformed entry fails
// the whole call and leaves the caller's list unchanged.
juce::Result MarivoClient::syncUserConfig(const std::vector<online::ConfigNamespace>& namespaces,
                                          std::vector<online::ConfigNamespace>& reply, int& statusCode) const
{
    // Starting from an explicit array makes an empty input go out as [] rather than null.
    auto body = nlohmann::json::array();
    for (const auto& nameSpace : namespaces)
    {
        auto items = nlohmann::json::object(); // std::map: keys in ascending byte order
        for (const auto& [key, item] : nameSpace.getItems())
            items[key] = { { "value", item.value }, { "timestamp", item.timestamp } };
        // One element looks like {"name": "ui", "items": {"zoom": {"value": 2, "timestamp": 5}}},
        // with keys sorted because the JSON object is.
        body.push_back({ { "name", nameSpace.getNamespace() }, { "items", std::move(items) } });
    }

    RequestOptions options;
    options.verb = "POST";
    options.postData = body.dump();
    options.statusCode = &statusCode;
    juce::var replyBody;
    const auto result = performRequest(endpoint(18), std::move(options), &replyBody, getAccountSession());
    if (result.failed())
        return result;

    nlohmann::json document;
    if (!replyBody.isArray() || !toJsonDocument(replyBody, document) || !document.is_array())
        return juce::Result::fail(invalidResponseText);
    std::string userId;
    {
        // The id is copied in its own block, so the lock is released before the reply is
        // processed. The request above has already finished, so the lock does not span network
        // I/O.
        const auto& session = getAccountSession();
        const std::lock_guard sessionLock(session.lock);
        userId = session.userId.toStdString();
    }
    std::vector<online::ConfigNamespace> parsed;
    for (const auto& entry : document)
    {
        if (!entry.is_object())
            return juce::Result::fail(invalidResponseText);
        const auto name = entry.find("name");
        const auto items = entry.find("items");
        // "items" is required and must be an object, while a missing or non-text name only becomes
        // an empty name.
        if (items == entry.end() || !items->is_object())
            return juce::Result::fail(invalidResponseText);
        online::ConfigNamespace nameSpace(
            name != entry.end() && name->is_string() ? name->get<std::string>() : std::string(), userId, false);
        for (const auto& [key, item] : items->items())
        {
            std::int64_t stamp = 0;
            // The presence tests come first because operator[] on a const object requires the key
            // to exist. A fractional timestamp such as 12.7 is accepted and becomes 12; text or a
            // value out of range is refused.
            if (!item.is_object() || !item.contains("value") || !item.contains("timestamp") ||
                !online::toWholeNumber(item["timestamp"], stamp))
                return juce::Result::fail(invalidResponseText);
            nameSpace.setItem(key, item["value"], stamp);
        }
        // Set after the items have been added, so that a namespace taken from the server starts
        // out unmodified whatever adding them did.
        nameSpace.mDirty = false;
        parsed.push_back(std::move(nameSpace));
    }
    reply = std::move(parsed);
    return juce::Result::ok();
}

// Requests a link for one pack under the "download" path of the pack list endpoint. Only the id is
// escaped, since the fixed segment holds no special characters.
juce::Result MarivoClient::getDownloadablePackLink(const juce::String& packId, MarivoLinkReply& reply) const
{
    RequestOptions options;
    options.verb = "POST";
    options.statusCode = &reply.statusCode;
    juce::var body;
    const auto url = appendPathSegment(appendPathSegment(endpoint(19), "download"), escapePathText(packId));
    const auto result = performRequest(url, std::move(options), &body, getAccountSession());
    // The old link is dropped even when the request failed, so a caller cannot open a stale one.
    reply.url.clear();
    if (result.failed())
        return result;
    if (!isJsonObject(body))
        return juce::Result::fail(invalidResponseText);
    if (body.getDynamicObject()->hasProperty("url"))
        reply.url = body.getProperty("url", {}).toString().toStdString();
    return juce::Result::ok();
}

juce::Result MarivoClient::getMagicLink(MarivoLinkReply& reply) const
{
    RequestOptions options;
    options.verb = "POST";
    options.statusCode = &reply.statusCode;
    juce::var body;
    const auto result = performRequest(endpoint(20), std::move(options), &body, getAccountSession());
    reply.url.clear();
    if (result.failed())
        return result;
    if (!isJsonObject(body))
        return juce::Result::fail(invalidResponseText);
    // A reply without "url" leaves the link empty and still succeeds, so callers must check for an
    // empty link themselves.
    if (body.getDynamicObject()->hasProperty("url"))
        reply.url = body.getProperty("url", {}).toString().toStdString();
    return juce::Result::ok();
}

juce::Result MarivoClient::getProductDataBroadcast(const juce::String& nameSpace, ProductDataBroadcast& broadcast,
                                                   int& statusCode) const
{
    RequestOptions options;
    // The namespace is sent as a query value and escaped later by performRequest, so it is passed
    // here as plain text.
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] }, { "namespace", nameSpace } };
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(21), std::move(options), &reply, getAccountSession());
    if (result.failed())
        return result;
    return parseProductDataBroadcast(reply, broadcast);
}

// The same request with the namespace fixed, so changes to the general method apply here too.
juce::Result MarivoClient::getAssistantBroadcastData(ProductDataBroadcast& broadcast, int& statusCode) const
{
    return getProductDataBroadcast("assistant", broadcast, statusCode);
}

juce::Result MarivoClient::getEula(const juce::String& termsName, MarivoEula& eula, int& statusCode) const
{
    RequestOptions options;
    options.query = { { "product_type", config.texts[MarivoClientConfig::apiId] }, { "name", termsName } };
    options.statusCode = &statusCode;
    juce::var reply;
    const auto result = performRequest(endpoint(23), std::move(options), &reply, getAccountSession());
    if (result.failed())
        return result;
    // The reply's shape is judged by the parser alone; only request failures return earlier.
    return parseMarivoEula(reply, eula);
}

// Parsers ------------------------------------------------------------------------------------------------------

juce::Result MarivoClient::parseEntity(const juce::var& object, MarivoEntity& entity)
{
    // This and the parsers below forward to free functions, so replies can be parsed without a
    // client instance or a request.
    return parseMarivoEntity(object, entity);
}

juce::Result MarivoClient::parseEntityPage(const juce::var& object, MarivoEntityPage& page)
{
    return parseMarivoEntityPage(object, page);
}

juce::Result MarivoClient::parseUserInfo(const juce::var& object, MarivoUserInfo& user)
{
    return parseMarivoUserInfo(object, user);
}

juce::Result MarivoClient::parseUserInfoList(const juce::var& value, juce::Array<MarivoUserInfo>& users)
{
    return parseMarivoUserInfoList(value, users);
}

} // namespace Ferrox
