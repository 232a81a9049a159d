#pragma once

#include "online/HttpTransport.h"
#include "online/LoginSession.h"
#include "online/MarivoClientConfig.h"
#include "online/MarivoRecords.h"
#include "online/MarivoSearchRequest.h"
#include "online/config/ConfigNamespace.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ferrox
{

/** Reply of the three token requests. */
struct MarivoLoginReply
{
    int statusCode = 0;
    juce::String token;
    juce::String userName;
    bool anonymous = false;
};

/** Reply of the download request. */
struct MarivoDownloadReply
{
    int statusCode = 0;
    juce::String url;
    juce::StringArray urls;
};

/** A link reply (downloadable pack, dashboard, earnings sign-up). */
struct MarivoLinkReply
{
    int statusCode = 0;
    std::string url;
};

/** Reply of the user search: (name, id) pairs. */
struct MarivoUserSearchResult
{
    int statusCode = 0;
    juce::Array<std::pair<juce::String, juce::String>> users;
};

/** One item of a folder upload. */
struct FolderUploadItem
{
    juce::String entityType;
    juce::String name;
    juce::var entityMetadata;
    juce::MemoryBlock fileData;
    juce::String fileName;
};

/** A folder of items uploaded in one request. */
struct FolderUploadRequest
{
    juce::String folderName;
    juce::var entityMetadata;
    juce::Array<FolderUploadItem> items;
    std::optional<bool> hidden;
    std::optional<std::string> impersonatedUserId;
};

/** A profile update. */
struct UserInfoUpdate
{
    std::optional<juce::String> bio;
    std::optional<juce::MemoryBlock> profilePicture;
};

/** The only code that talks to the Marivo REST service.

    Every request method builds one request, blocks its thread until the whole reply has arrived (or the
    transport failed or timed out), and returns success or a failure with a user-facing text; the HTTP status is
    reported through an out-parameter or the reply record. The client owns no thread and is immutable after
    construction, so any number of threads may use one client. The only shared state is the LoginSession whose
    token a request carries: its lock is taken to copy the token, to clear the session on 401 and to store a
    new token, never during network I/O. @anyThread
    @code
    MarivoClient client (config);
    MarivoEntityPage page;
    int status = 0;
    const auto result = client.getPresets (request, false, page, status);
    if (result.failed())
        showError (result.getErrorMessage());
    @endcode
*/
class MarivoClient
{
public:
    /** Milliseconds since 1970; the validity checks read it (tests inject their own). */
    using Clock = std::function<std::int64_t()>;

    explicit MarivoClient(const MarivoClientConfig& config, Clock clock = {});

    /** A request before it is sent: verb, URL with query, body and content mode. */
    struct RequestOptions
    {
        juce::String verb; // empty: POST when there is a body, else GET
        std::vector<std::pair<juce::String, juce::String>> query;
        std::optional<std::string> postData;
        std::vector<online::MultipartPart> parts; // form parameters and files, in sending order
        int* statusCode = nullptr;
    };

    /** Sends one request with the session's token, parses the reply into `reply` (when given) and maps the
        status code: 2xx success, 401 clears the session, 500 the fixed server text, else "detail" or
        "Unexpected response from server". A body that is not JSON is not an error by itself. */
    [[nodiscard]] juce::Result performRequest(const juce::String& url, RequestOptions options, juce::var* reply,
                                              LoginSession& session) const;

    /** The header block of one request: the fixed product block, the bearer line (with an empty token when the
        token is not a plain base64url-and-dot text), the origin and, with `json`, the JSON content type. */
    [[nodiscard]] static juce::String makeHeaders(const juce::String& fixedBlock, const juce::String& url,
                                                  const juce::String& token, bool json);

    [[nodiscard]] const juce::String& getFixedHeaderBlock() const noexcept { return fixedHeaders; }
    [[nodiscard]] const MarivoClientConfig& getConfig() const noexcept { return config; }

    /** The JSON payload of a three-segment token, or a void value. */
    [[nodiscard]] static juce::var decodeTokenPayload(const juce::String& token);

    /** Whether a token's bytes are only base64url characters and ".", and there is at least one. */
    [[nodiscard]] static bool isWellFormedToken(const juce::String& token);
    /** isWellFormedToken() of raw bytes, checked before any text is made of them. */
    [[nodiscard]] static bool isWellFormedToken(const char* bytes, std::size_t size);

    /** Stores a token: signed in only when the payload has a string "sub" and an integer "exp" in range. */
    static void setSessionToken(LoginSession& session, const juce::String& token, const juce::String& email,
                                const juce::String& userName);

    /** now + minutes < token's "exp" (strict); false without a readable "exp". */
    [[nodiscard]] bool isTokenValidFor(const juce::String& token, int minutes) const;

    /** now + minutes < expiry (strict). */
    [[nodiscard]] bool isSessionValidFor(std::int64_t expiryMs, int minutes) const;

    [[nodiscard]] MarivoPresetQuery buildPresetQuery(const MarivoSearchRequest& request) const;

    /** Sort key and flags of a sort type (0 and unknown values: popularity). */
    static void lookUpSortType(int sortType, juce::String& sortKey, bool& fromFollowedUsers, bool& featured);

    /** Appends a path segment: one "/" between, a leading "/" of the segment dropped. */
    [[nodiscard]] static juce::String appendPathSegment(const juce::String& url, const juce::String& segment);

    /** URL path escaping: letters, digits and ",$_-.*!'()" stay; every other UTF-8 byte becomes %XX. */
    [[nodiscard]] static juce::String escapePathText(const juce::String& text);

    /** Query escaping: letters, digits and "_-.~()" stay; every other UTF-8 byte becomes %XX. */
    [[nodiscard]] static juce::String escapeQueryText(const juce::String& text);

    // Token requests: the caller's bearer token, form body mode, never touch a session.
    [[nodiscard]] juce::Result registerUser(const juce::String& bearerToken, const juce::String& userName,
                                            MarivoLoginReply& reply) const;
    [[nodiscard]] juce::Result login(const juce::String& bearerToken, MarivoLoginReply& reply) const;
    [[nodiscard]] juce::Result loginV2(const juce::String& bearerToken, MarivoLoginReply& reply) const;

    // Items.
    [[nodiscard]] juce::Result getPresets(const MarivoSearchRequest& request, bool useAccountSession,
                                          MarivoEntityPage& page, int& statusCode) const;

    struct PostPresetRequest
    {
        juce::String entityType;
        juce::String name;
        juce::var entityMetadata;
        juce::MemoryBlock fileData;
        juce::String fileName;
        juce::String presetFolderId;
        std::optional<bool> hidden;
        std::optional<std::string> impersonatedUserId;
    };

    [[nodiscard]] juce::Result uploadPreset(const PostPresetRequest& request, int& statusCode) const;
    [[nodiscard]] juce::Result overwritePreset(const PostPresetRequest& request, int& statusCode) const;
    [[nodiscard]] juce::Result deletePreset(const juce::String& itemId, int& statusCode) const;
    [[nodiscard]] juce::Result getDiscoverContent(const juce::Array<MarivoSearchRequest>& requests,
                                                  MarivoDiscoverData& data, int& statusCode) const;
    [[nodiscard]] juce::Result uploadFolder(const FolderUploadRequest& request, int& statusCode) const;
    [[nodiscard]] juce::Result downloadEntity(const juce::String& itemId, bool useGet,
                                              MarivoDownloadReply& reply) const;
    [[nodiscard]] juce::Result bookmark(const juce::String& itemId, int& statusCode) const;
    [[nodiscard]] juce::Result unbookmark(const juce::String& itemId, int& statusCode) const;

    // Profiles.
    [[nodiscard]] juce::Result follow(const juce::String& userName, int& statusCode) const;
    [[nodiscard]] juce::Result unfollow(const juce::String& userName, int& statusCode) const;
    [[nodiscard]] juce::Result getUserInfo(MarivoUserInfo& user, int& statusCode) const;
    [[nodiscard]] juce::Result updateUserInfo(const UserInfoUpdate& update, int& statusCode) const;
    [[nodiscard]] juce::Result getFollowers(const juce::String& userName, juce::Array<MarivoUserInfo>& users,
                                            int& statusCode) const;
    [[nodiscard]] juce::Result getFollowees(const juce::String& userName, juce::Array<MarivoUserInfo>& users,
                                            int& statusCode) const;
    [[nodiscard]] juce::Result searchUser(const juce::String& search, MarivoUserSearchResult& result) const;
    [[nodiscard]] juce::Result enableMonetization(MarivoLinkReply& reply) const;

    // Account-level.
    /** Posts an already written JSON array of usage reports (sub-path "extended_report"). */
    [[nodiscard]] juce::Result postUsageReports(const std::string& reportsJson, int& statusCode) const;
    [[nodiscard]] juce::Result getPopularPacks(nlohmann::json& document, int& statusCode) const;
    [[nodiscard]] juce::Result getAnnouncements(std::vector<MarivoAnnouncement>& list, int& statusCode) const;
    [[nodiscard]] juce::Result getDownloadablePacks(std::vector<DownloadablePackInfo>& list, int& statusCode) const;
    /** Posts the namespaces' names and items; the reply's namespaces carry the account session's user id of the
        moment and are neither dirty nor synchronised. Any malformed part fails the whole reply. */
    [[nodiscard]] juce::Result syncUserConfig(const std::vector<online::ConfigNamespace>& namespaces,
                                              std::vector<online::ConfigNamespace>& reply, int& statusCode) const;
    [[nodiscard]] juce::Result getDownloadablePackLink(const juce::String& packId, MarivoLinkReply& reply) const;
    [[nodiscard]] juce::Result getMagicLink(MarivoLinkReply& reply) const;
    [[nodiscard]] juce::Result getProductDataBroadcast(const juce::String& nameSpace, ProductDataBroadcast& broadcast,
                                                       int& statusCode) const;
    [[nodiscard]] juce::Result getAssistantBroadcastData(ProductDataBroadcast& broadcast, int& statusCode) const;
    [[nodiscard]] juce::Result getEula(const juce::String& termsName, MarivoEula& eula, int& statusCode) const;

    // Parsers (MarivoRecords.h).
    [[nodiscard]] static juce::Result parseEntity(const juce::var& object, MarivoEntity& entity);
    [[nodiscard]] static juce::Result parseEntityPage(const juce::var& object, MarivoEntityPage& page);
    [[nodiscard]] static juce::Result parseUserInfo(const juce::var& object, MarivoUserInfo& user);
    [[nodiscard]] static juce::Result parseUserInfoList(const juce::var& value, juce::Array<MarivoUserInfo>& users);

    /** "An error has occurred while trying to connect to the Discover server.\n..." */
    [[nodiscard]] static juce::String getConnectionErrorText();

private:
    enum class TokenRequestKind
    {
        registerUser,
        login,
        loginV2
    };

    [[nodiscard]] juce::Result performTokenRequest(TokenRequestKind kind, const juce::String& bearerToken,
                                                   const std::string& body, MarivoLoginReply& reply) const;
    [[nodiscard]] juce::Result sendUpload(const juce::String& verb, const PostPresetRequest& request,
                                          int& statusCode) const;
    [[nodiscard]] juce::String endpoint(int index) const { return config.texts[index]; }
    [[nodiscard]] std::int64_t now() const;

    MarivoClientConfig config;
    juce::String fixedHeaders;
    Clock clock;
};

} // namespace Ferrox
