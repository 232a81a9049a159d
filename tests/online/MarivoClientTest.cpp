/*
 * Runs MarivoClient against a loopback HTTP server and checks both directions: the requests the
 * server recorded, and the results, statuses and session changes the client derives from scripted
 * replies. Many tests script a reply, call an endpoint and read the request back, while
 * table-driven suites run one body over named rows. The account and exchange sessions are shared
 * between tests, so the fixture clears both before each one. Header building, path joining, query
 * building and token decoding are checked directly, without a request.
 */
#include "online/MarivoClient.h"

#include "MarivoTestSupport.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Ferrox::LoginSession;
using Ferrox::MarivoClient;
using Ferrox::MarivoClientConfig;
using Ferrox::test::jsonReply;
using Ferrox::test::LoopbackHttpServer;
using Ferrox::test::makeToken;

// Milliseconds since the epoch, returned by the clock that the tests inject. Token expiries are in
// seconds, so the tests divide by 1000 first: 1'700'000'000 + 3600 gives an expiry of
// 1'700'003'600, one hour ahead of this clock.
constexpr std::int64_t fixedNowMs = 1'700'000'000'000;

class MarivoClientTest : public ::testing::Test
{
protected:
    // The sessions outlive a fixture object, so a token stored by one test would otherwise be sent
    // by the next. Clearing happens only here, before a test; whatever the last test stored stays
    // in place.
    void SetUp() override
    {
        Ferrox::getAccountSession().clear();
        Ferrox::getExchangeSession().clear();
    }

    // Tests that need other endpoints, time-outs or size limits change a configuration first and
    // pass it here. The fixed clock keeps expiry decisions independent of the day the tests run.
    MarivoClient makeClient(MarivoClientConfig config) const
    {
        return MarivoClient(config, [] { return fixedNowMs; });
    }

    MarivoClient makeClient() const { return makeClient(Ferrox::test::makeLoopbackConfig(server)); }

    // Fills the exchange session only; tests that need the account session store a token there
    // themselves. The ASSERT leaves just this helper, so on failure the calling test carries on
    // with the failure recorded.
    void signInExchange(const std::string& subject = "user-1")
    {
        MarivoClient::setSessionToken(Ferrox::getExchangeSession(), makeToken(subject, fixedNowMs / 1000 + 3600),
                                      "a@b.c", "alice");
        ASSERT_FALSE(Ferrox::getExchangeSession().token.isEmpty());
    }

    // For tests that expect exactly one request. It uses EXPECT because a fatal assertion needs a
    // function that returns void, and it returns an empty Request when nothing arrived, since
    // front() on an empty list is undefined.
    LoopbackHttpServer::Request onlyRequest() const
    {
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? LoopbackHttpServer::Request {} : requests.front();
    }

    // GoogleTest builds a new fixture object per test, so scripted replies and recorded requests
    // do not carry over. Within one test the requests add up, which is why tests with several
    // calls use an index or back().
    LoopbackHttpServer server;
};

// Header block ---------------------------------------------------------------------------------------------------

struct HeaderRow
{
    const char* name;
    const char* url;
    const char* token;
    // True expects a Content-Type line at the end of the block; false ends it after the origin.
    bool json;
    // Begins with a line feed because the fixed block has none at its end.
    const char* expectedTail;
};

// Needs neither the server nor the sessions, because makeHeaders is called on the class and works
// on its arguments alone.
class MarivoHeaderTest : public ::testing::TestWithParam<HeaderRow>
{
};

TEST_P(MarivoHeaderTest, BuildsTheExactBlock)
{
    const auto& row = GetParam();
    const juce::String fixed = "Qorvane-Product-Name: P\nQorvane-Product-Version: V\nQorvane-Preset-API-Version: "
                               "A\nQorvane-System-Information: S";
    EXPECT_EQ(MarivoClient::makeHeaders(fixed, row.url, row.token, row.json), fixed + row.expectedTail);
}

// The origin is cut from the URL: scheme, host and a written port stay, path and query go, so port
// 8443 is kept while port 0 counts as none. A token holding a line break is replaced by empty
// text; sent as it is, its second half would become a header line of its own. The authorization
// line stays even with an empty token.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoHeaderTest,
    ::testing::Values(
        HeaderRow { "EmptyToken", "https://api.example.org/v1/presets", "", true,
                    "\nauthorization: Bearer \norigin: https://api.example.org\nContent-Type: application/json" },
        HeaderRow {
            "ExplicitPort", "https://api.example.org:8443/v1/presets?x=1", "a.b.c", true,
            "\nauthorization: Bearer a.b.c\norigin: https://api.example.org:8443\nContent-Type: application/json" },
        HeaderRow { "NoJson", "https://api.example.org/v1/login", "a-b_c.d.e", false,
                    "\nauthorization: Bearer a-b_c.d.e\norigin: https://api.example.org" },
        HeaderRow { "TokenWithLineBreakIsDropped", "https://h.example/v1", "a.b\nX-Evil: 1", false,
                    "\nauthorization: Bearer \norigin: https://h.example" },
        HeaderRow { "ZeroPortIsNotWritten", "http://127.0.0.1:0/x", "", false,
                    "\nauthorization: Bearer \norigin: http://127.0.0.1" }),
    rowName);

TEST_F(MarivoClientTest, FixedBlockHasTheProductLinesInOrderWithoutTrailingLineFeed)
{
    const auto client = makeClient();
    // The tails in the header rows start with a line feed, so one at the end of this block would
    // put an empty line into the middle of the headers, and an empty line ends an HTTP header
    // block.
    EXPECT_EQ(client.getFixedHeaderBlock(),
              "Qorvane-Product-Name: Qorvane Brevant\nQorvane-Product-Version: 2.7.4 2025.12\n"
              "Qorvane-Preset-API-Version: 2.7.4 2025.12\nQorvane-System-Information: Standalone||Linux||Unknown");
}

TEST_F(MarivoClientTest, RequestCarriesHeadersAndSessionToken)
{
    signInExchange();
    server.setReply("DELETE", "/v1/presets/item-7", jsonReply(200, "{}"));
    int status = 0;
    ASSERT_TRUE(makeClient().deletePreset("item-7", status).wasOk());
    EXPECT_EQ(status, 200);
    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "DELETE");
    // Deleting a preset uses the exchange session, which is why signInExchange has to run before
    // the call.
    EXPECT_EQ(request.header("authorization"), "Bearer " + Ferrox::getExchangeSession().token.toStdString());
    EXPECT_EQ(request.header("origin"), server.baseUrl());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Qorvane-Product-Name"), "Qorvane Brevant");
    EXPECT_EQ(request.header("Qorvane-System-Information"), "Standalone||Linux||Unknown");
}

// List queries ---------------------------------------------------------------------------------------------------

struct SortRow
{
    const char* name;
    int sortType;
    const char* key;
    // Of the types in the table, only 6 sets this flag and only 7 sets featured.
    bool followed;
    bool featured;
};

class MarivoSortTest : public ::testing::TestWithParam<SortRow>
{
};

TEST_P(MarivoSortTest, MapsSortTypeToKeyAndFlags)
{
    const auto& row = GetParam();
    MarivoClientConfig config;
    config.texts.set(0, "brevant");
    const MarivoClient client(config);
    Ferrox::MarivoSearchRequest request;
    request.sortType = row.sortType;
    const auto query = client.buildPresetQuery(request);
    // An unset sort reads as empty text here, which matches none of the keys in the table, so a
    // missing sort fails the row.
    EXPECT_EQ(query.sort.value_or(""), juce::String(row.key));
    EXPECT_EQ(query.fromFollowedUsers, row.followed);
    EXPECT_EQ(query.featured, row.featured);
}

// Types 0, 5 and 11 share the popularity order. Types 6 and 7 share desc_datetime and differ only
// in their flag: 6 limits the list to followed users, 7 to featured entries.
INSTANTIATE_TEST_SUITE_P(Rows, MarivoSortTest,
                         ::testing::Values(SortRow { "Zero", 0, "desc_popularity", false, false },
                                           SortRow { "Five", 5, "desc_popularity", false, false },
                                           SortRow { "Eleven", 11, "desc_popularity", false, false },
                                           SortRow { "One", 1, "desc_relevance", false, false },
                                           SortRow { "Four", 4, "asc_datetime", false, false },
                                           SortRow { "Followed", 6, "desc_datetime", true, false },
                                           SortRow { "Featured", 7, "desc_datetime", false, true },
                                           SortRow { "Hotness", 10, "desc_hotness", false, false }),
                         rowName);

TEST_F(MarivoClientTest, ListQueryWithoutOptionalTextsSendsOnlyTheFixedParameters)
{
    server.setReply("GET", "/v1/presets",
                    jsonReply(200, R"({"page_size":2,"current_page":1,"total_pages":3,"items":[]})"));
    Ferrox::MarivoSearchRequest request;
    request.page = 2;
    request.pageSize = 25;
    Ferrox::MarivoEntityPage page;
    int status = 0;
    ASSERT_TRUE(makeClient().getPresets(request, false, page, status).wasOk());
    // Search text, user name and entity type were left empty, and their parameters are missing
    // altogether instead of being sent with no value. The flags are written out even when false.
    EXPECT_EQ(onlyRequest().query, "product_type=brevant&group_folders=true&page=2&page-size=25&"
                                   "from_followed_users=false&featured=false&sort=desc_popularity");
    EXPECT_EQ(page.totalPages, 3);
}

TEST_F(MarivoClientTest, ListQueryEscapesTextsInOrder)
{
    server.setReply("GET", "/v1/presets", jsonReply(200, R"({"items":[]})"));
    Ferrox::MarivoSearchRequest request;
    request.sortType = 7;
    // An unescaped ampersand would start a new parameter, so it has to become %26, and the spaces
    // become %20. Parentheses and the tilde are expected to pass through unchanged.
    request.search = "fuzz & (lead)~";
    // The bytes C3 B6 form one character in UTF-8. Escaping works on the bytes, so the query holds
    // %C3%B6.
    request.userName = juce::String::fromUTF8("j\xc3\xb6rg");
    request.entityType = "entity_type_3";
    Ferrox::MarivoEntityPage page;
    int status = 0;
    signInExchange();
    // Both sessions now hold a token, with different subjects, so the header check below can tell
    // which one was sent. The argument true in the getPresets call goes with the account session's
    // token.
    MarivoClient::setSessionToken(Ferrox::getAccountSession(), makeToken("acc", fixedNowMs / 1000 + 60), "a@b.c", "");
    ASSERT_TRUE(makeClient().getPresets(request, true, page, status).wasOk());
    // The search views' lists carry the account session's token.
    EXPECT_EQ(onlyRequest().header("authorization"), "Bearer " + Ferrox::getAccountSession().token.toStdString());
    EXPECT_EQ(onlyRequest().query,
              "product_type=brevant&group_folders=true&page=1&page-size=20&from_followed_users=false&featured=true&"
              "sort=desc_datetime&search=fuzz%20%26%20(lead)~&user_name=j%C3%B6rg&entity_type=entity_type_3");
}

TEST_F(MarivoClientTest, QueryObjectUsesUnderscoredPageSize)
{
    const auto client = makeClient();
    Ferrox::MarivoSearchRequest request;
    request.pageSize = 12;
    const auto json = juce::JSON::toString(client.buildPresetQuery(request).toVar(), true);
    // The whole text is compared, so the order of the properties counts. It differs from the URL
    // form: page and page_size come last here, while the URL has page and page-size in third and
    // fourth place.
    EXPECT_EQ(json, R"({"product_type": "brevant", "group_folders": true, "from_followed_users": false, )"
                    R"("featured": false, "sort": "desc_popularity", "page": 1, "page_size": 12})");
}

TEST_F(MarivoClientTest, DiscoverRequestBodyHoldsOneQueryPerRequest)
{
    // The first result list is empty and the second holds one item, so results that were swapped
    // or merged would fail the check on index 1.
    server.setReply("POST", "/v1/presets/multiple_with_discover",
                    jsonReply(200, R"({"preset_results":[{"items":[]},{"items":[{"id":"x"}]}],"discover_items":[]})"));
    juce::Array<Ferrox::MarivoSearchRequest> requests;
    requests.add({});
    Ferrox::MarivoSearchRequest second;
    // Sort type 6 sets from_followed_users, which marks this request: finding the flag at index 1
    // of the body shows that the requests keep their order.
    second.sortType = 6;
    requests.add(second);
    Ferrox::MarivoDiscoverData data;
    int status = 0;
    ASSERT_TRUE(makeClient().getDiscoverContent(requests, data, status).wasOk());
    const auto body = juce::JSON::parse(juce::String(onlyRequest().body));
    EXPECT_EQ(body["discover_product_type"].toString(), "brevant");
    ASSERT_EQ(body["preset_requests"].size(), 2);
    EXPECT_TRUE(static_cast<bool>(body["preset_requests"][1]["from_followed_users"]));
    ASSERT_EQ(data.presetResults.size(), 2);
    EXPECT_EQ(data.presetResults[1].items[0].id, "x");
}

// Status mapping -------------------------------------------------------------------------------------------------

struct StatusRow
{
    const char* name;
    int status;
    const char* body;
    const char* expected; // empty: success
    // False only in the 401 rows: that status is the one in this table that ends the session.
    bool sessionKept;
};

// Combines the fixture with WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base.
class MarivoStatusTest : public MarivoClientTest, public ::testing::WithParamInterface<StatusRow>
{
};

TEST_P(MarivoStatusTest, MapsStatusToText)
{
    const auto& row = GetParam();
    // Without a token stored beforehand, a cleared session could not be told from one that was
    // never filled.
    signInExchange();
    server.setReply("POST", "/v1/actions/bookmark/i1", jsonReply(row.status, row.body));
    int status = 0;
    const auto result = makeClient().bookmark("i1", status);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(result.getErrorMessage(), juce::String(row.expected));
    EXPECT_EQ(result.wasOk(), juce::String(row.expected).isEmpty());
    EXPECT_EQ(Ferrox::getExchangeSession().token.isNotEmpty(), row.sessionKept);
    if (!row.sessionKept)
    {
        // An expiry of 0 stands for no session; isSessionValidFor rejects it even when zero
        // minutes are asked for.
        EXPECT_EQ(Ferrox::getExchangeSession().expiryMs, 0);
    }
}

// Both 2xx rows succeed, and the body is not judged: 201 with HTML passes. A 4xx reply gives its
// detail text when the body is an object with a non-empty one, otherwise the general text. The 500
// row shows its own text although a detail is present, and a redirect counts as a failure.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoStatusTest,
    ::testing::Values(StatusRow { "Ok", 200, "", "", true }, StatusRow { "CreatedNonJson", 201, "<html>", "", true },
                      StatusRow { "UnauthorizedWithDetail", 401, R"({"detail":"Token expired"})", "Token expired",
                                  false },
                      StatusRow { "UnauthorizedBare", 401, "", "Unexpected response from server", false },
                      StatusRow { "ForbiddenKeepsSession", 403, R"({"detail":"Not yours"})", "Not yours", true },
                      StatusRow { "ServerErrorIgnoresBody", 500, R"({"detail":"boom"})",
                                  "Unexpected server error. Please try again later.", true },
                      StatusRow { "NotFoundNonJson", 404, "not json", "Unexpected response from server", true },
                      StatusRow { "EmptyDetail", 404, R"({"detail":""})", "Unexpected response from server", true },
                      StatusRow { "ArrayBody", 400, R"(["detail"])", "Unexpected response from server", true },
                      StatusRow { "RedirectNotFollowed", 302, "", "Unexpected response from server", true }),
    rowName);

// A reply counts only when its status line, its whole header block and the body it announces arrived before the
// connection closed.
struct CutReplyRow
{
    const char* name;
    // Sent as it stands, including the status line, so a row can stop at any byte.
    const char* bytes;
    bool complete;
};

class MarivoCutReplyTest : public MarivoClientTest, public ::testing::WithParamInterface<CutReplyRow>
{
};

TEST_P(MarivoCutReplyTest, CountsOnlyAWholeReply)
{
    const auto& row = GetParam();
    signInExchange();
    LoopbackHttpServer::Reply reply;
    reply.raw = row.bytes;
    server.setReply("DELETE", "/v1/presets/item-7", reply);
    server.setReply("POST", "/v1/actions/bookmark/i1", reply);
    const auto client = makeClient();
    int status = 0;
    // The same bytes are tried on a DELETE and on a POST, so the rule is shown for both methods.
    EXPECT_EQ(client.deletePreset("item-7", status).wasOk(), row.complete);
    EXPECT_EQ(client.bookmark("i1", status).wasOk(), row.complete);
    // One request per call: a reply that was cut short is not answered by sending the request
    // again, which could repeat an action the server had already carried out.
    EXPECT_EQ(server.requests().size(), 2u);
}

// The header block has to end with its empty line, so a reply that stops after a finished header
// line still fails. An announced length of 9 with 2 bytes sent fails, and a length of 2 with the
// same 2 bytes passes. Without a length the close of the connection ends the body, so the last row
// is whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoCutReplyTest,
    ::testing::Values(CutReplyRow { "InsideAHeaderName", "HTTP/1.1 200 OK\r\nContent-Len", false },
                      CutReplyRow { "AfterAHeaderLine", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", false },
                      CutReplyRow { "AfterTheStatusLine", "HTTP/1.1 200 OK\r\n", false },
                      CutReplyRow { "InsideTheStatusLine", "HTTP/1.1 20", false },
                      CutReplyRow { "InsideTheAnnouncedBody", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{}", false },
                      CutReplyRow { "WholeWithItsLength", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", true },
                      CutReplyRow { "WholeUntilTheClose", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{}", true }),
    rowName);

TEST_F(MarivoClientTest, UnauthorizedClearsOnlyTheSessionOfTheRequest)
{
    signInExchange();
    MarivoClient::setSessionToken(Ferrox::getAccountSession(), makeToken("acc", fixedNowMs / 1000 + 3600), "a@b.c", "");
    // Set by hand, because setSessionToken leaves this field as it is. The 401 has to empty it
    // along with the token and the e-mail.
    Ferrox::getAccountSession().extraText = "2.7.4 2025.12";
    server.setReply("GET", "/v1/user_announcements", jsonReply(401, "{}"));
    std::vector<Ferrox::MarivoAnnouncement> list;
    int status = 0;
    EXPECT_FALSE(makeClient().getAnnouncements(list, status).wasOk());
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
    EXPECT_TRUE(Ferrox::getAccountSession().extraText.isEmpty());
    EXPECT_TRUE(Ferrox::getAccountSession().email.isEmpty());
    // The announcements request was sent with the account session's token, so its 401 says nothing
    // about the exchange session.
    EXPECT_FALSE(Ferrox::getExchangeSession().token.isEmpty());
}

TEST_F(MarivoClientTest, UnauthorizedKeepsATokenStoredWhileTheRequestRan)
{
    signInExchange("first");
    auto slow = jsonReply(401, "{}");
    // Holds the 401 back for 300 ms, which leaves time to store the second token while the first
    // request is still waiting.
    slow.delayMs = 300;
    server.setReply("POST", "/v1/actions/bookmark/i1", slow);
    const auto client = makeClient();
    int status = 0;
    std::thread request([&] { (void)client.bookmark("i1", status); });
    // Waits until the server has the request, so it is certain that it left with the first token.
    // If the second token were stored earlier, the request could carry it, and the 401 would then
    // rightly clear it.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    // A sign-in on another thread stores a fresh token before the 401 arrives.
    MarivoClient::setSessionToken(Ferrox::getExchangeSession(), makeToken("second", fixedNowMs / 1000 + 3600), "a@b.c",
                                  "alice");
    // Joining before the checks makes the status written by the other thread visible here and
    // makes sure that the 401 has been handled.
    request.join();
    EXPECT_EQ(status, 401);
    // The refusal belongs to the token that was sent. Clearing the session regardless would sign
    // out a user who has just signed in again.
    EXPECT_EQ(Ferrox::getExchangeSession().userId, "second");
}

TEST_F(MarivoClientTest, RedirectIsNotFollowedWithTheBearerToken)
{
    signInExchange();
    // Serves as the redirect target on a port of its own. Its empty request list at the end shows
    // that the client did not go there, so the bearer token did not reach a second server.
    LoopbackHttpServer other;
    auto redirect = jsonReply(302, "");
    redirect.headers.push_back({ "Location", other.baseUrl() + "/steal" });
    server.setReply("GET", "/v1/user_info", redirect);
    Ferrox::MarivoUserInfo user;
    int status = 0;
    EXPECT_FALSE(makeClient().getUserInfo(user, status).wasOk());
    EXPECT_EQ(status, 302);
    EXPECT_TRUE(other.requests().empty());
}

// Transport failures ---------------------------------------------------------------------------------------------

TEST_F(MarivoClientTest, ClosedPortFailsWithConnectionText)
{
    int port = 0;
    {
        // A port that was free a moment ago and has no listener now.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // The port stays 0 from the zero initialisation, which makes bind pick a free one;
        // getsockname then reads back which it was. Since listen is not called and the socket is
        // closed, a connection to that port is refused.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket address holds the port in network byte order.
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    auto config = Ferrox::test::makeLoopbackConfig(server);
    config.setEndpointsFromBaseUrl("http://127.0.0.1:" + juce::String(port));
    Ferrox::MarivoUserInfo user;
    // Starts at a value the client is not expected to report, so the 0 checked below must have
    // been written by the call.
    int status = -1;
    const auto result = makeClient(config).getUserInfo(user, status);
    EXPECT_EQ(result.getErrorMessage(), MarivoClient::getConnectionErrorText());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(MarivoClient::getConnectionErrorText(),
              "An error has occurred while trying to connect to the Discover server.\n"
              "Please check your internet connection and try again.");
}

TEST_F(MarivoClientTest, PlainHttpToAnotherHostIsRefusedWithoutSending)
{
    auto config = Ferrox::test::makeLoopbackConfig(server);
    // Keeps the port of the running server, so the host is what differs from a configuration that
    // works.
    config.setEndpointsFromBaseUrl("http://192.0.2.1:" + juce::String(server.port()));
    Ferrox::MarivoUserInfo user;
    int status = 0;
    EXPECT_EQ(makeClient(config).getUserInfo(user, status).getErrorMessage(), MarivoClient::getConnectionErrorText());
    // Scheme and host both count: ftp is refused even for a loopback host, https needs a host but
    // may name any service, and plain http is accepted for the IPv6 loopback address with a port.
    EXPECT_FALSE(Ferrox::online::isAllowedServiceUrl("ftp://127.0.0.1/x"));
    EXPECT_FALSE(Ferrox::online::isAllowedServiceUrl("https://"));
    EXPECT_TRUE(Ferrox::online::isAllowedServiceUrl("http://[::1]:8080/v1"));
    EXPECT_TRUE(Ferrox::online::isAllowedServiceUrl("https://api.example.org/v1"));
}

struct FailureRow
{
    const char* name;
    LoopbackHttpServer::Reply reply;
    // Upper limit for the reply. Rows that are about something else use 1 << 20, which is
    // 1,048,576 bytes and far more than their replies need.
    int maxReplyBytes;
    const char* expected;
};

class MarivoTransportFailureTest : public MarivoClientTest, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(MarivoTransportFailureTest, FailsWithinTheTotalTimeOut)
{
    const auto& row = GetParam();
    server.setReply("GET", "/v1/user_info", row.reply);
    auto config = Ferrox::test::makeLoopbackConfig(server);
    // Much shorter than the 3000 ms delay of the slow row, so the client has to give up before
    // that reply is sent.
    config.totalTimeoutMs = 600;
    config.maxReplyBytes = row.maxReplyBytes;
    Ferrox::MarivoUserInfo user;
    int status = 0;
    const auto started = juce::Time::getMillisecondCounter();
    const auto result = makeClient(config).getUserInfo(user, status);
    // The counter is unsigned and 32 bits wide, so the difference stays right even if it wraps in
    // between. The bound leaves plenty of room above the 600 ms for a busy machine.
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 5000u);
    EXPECT_EQ(result.getErrorMessage(), juce::String(row.expected));
}

LoopbackHttpServer::Reply delayed(int delayMs)
{
    auto reply = jsonReply(200, "{}");
    reply.delayMs = delayMs;
    return reply;
}

// Lets the reply begin and then stop after 5 bytes. A limit on the wait for the first byte would
// not catch this; the time-out has to cover the whole exchange.
LoopbackHttpServer::Reply stalled()
{
    auto reply = jsonReply(200, R"({"name":"a very long reply that never ends"})");
    reply.stallAfterBytes = 5;
    return reply;
}

// The server takes the request and closes the connection with no status line, so the client has
// nothing to judge.
LoopbackHttpServer::Reply closed()
{
    LoopbackHttpServer::Reply reply;
    reply.closeWithoutReply = true;
    return reply;
}

// Delays, stalls and early closes give the connection text. The oversized body has 8 + 4096 + 2 =
// 4106 bytes against a limit of 1024 and is reported as an unexpected response. The malformed body
// arrived whole, so it gets the text for content that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoTransportFailureTest,
    ::testing::Values(FailureRow { "Slow", delayed(3000), 1 << 20,
                                   "An error has occurred while trying to connect to the Discover server.\n"
                                   "Please check your internet connection and try again." },
                      FailureRow { "StalledMidBody", stalled(), 1 << 20,
                                   "An error has occurred while trying to connect to the Discover server.\n"
                                   "Please check your internet connection and try again." },
                      FailureRow { "ClosedWithoutReply", closed(), 1 << 20,
                                   "An error has occurred while trying to connect to the Discover server.\n"
                                   "Please check your internet connection and try again." },
                      FailureRow { "Oversized", jsonReply(200, "{\"bio\":\"" + std::string(4096, 'x') + "\"}"), 1024,
                                   "Unexpected response from server" },
                      FailureRow { "MalformedJson", jsonReply(200, "{\"name\": "), 1 << 20, "Invalid response" }),
    rowName);

// Token requests -------------------------------------------------------------------------------------------------

struct LoginRow
{
    const char* name;
    int which; // 0 login, 1 loginV2, 2 registerUser
    int status;
    // Empty text means that the reply gets no extra header.
    const char* headerName;
    const char* headerValue;
    const char* body;
    const char* expectedError; // empty: success
};

// Runs the three token requests through one body, since they share the reply type and the way a
// new token is handed back in a header.
class MarivoLoginTest : public MarivoClientTest, public ::testing::WithParamInterface<LoginRow>
{
};

TEST_P(MarivoLoginTest, MapsTheReply)
{
    const auto& row = GetParam();
    const char* paths[] = { "/v1/login", "/v1/login_v2", "/v1/register" };
    auto reply = jsonReply(row.status, row.body);
    if (row.headerName[0] != 0)
        reply.headers.push_back({ row.headerName, row.headerValue });
    server.setReply("POST", paths[row.which], reply);
    const auto client = makeClient();
    // Receives the status in failing rows too, so a caller can tell the cases apart by number as
    // well as by text.
    Ferrox::MarivoLoginReply login;
    const auto result = row.which == 0   ? client.login("acc.tok.en", login)
                        : row.which == 1 ? client.loginV2("acc.tok.en", login)
                                         : client.registerUser("acc.tok.en", "alice", login);
    EXPECT_EQ(result.getErrorMessage(), juce::String(row.expectedError));
    EXPECT_EQ(login.statusCode, row.status);
    const auto request = onlyRequest();
    // The token comes from the argument. SetUp cleared both sessions, so it could not have been
    // read from one of them.
    EXPECT_EQ(request.header("authorization"), "Bearer acc.tok.en");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    // The new token is handed back in the reply only. Storing it is a separate step through
    // setSessionToken, so this has to hold in the successful rows as well.
    EXPECT_TRUE(Ferrox::getAccountSession().token.isEmpty());
}

// Only 201 with a usable token succeeds; 200 is an error for login. The header's name is matched
// in any case, but the word Bearer is matched exactly. A 404 asks for registration after login,
// while loginV2 gives the general error. Registration follows the status mapping tested further
// up: the detail for 409, a fixed text for 500.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoLoginTest,
    ::testing::Values(LoginRow { "CreatedBearer", 0, 201, "Authorization", "Bearer new.tok.en", R"({"username":"al"})",
                                 "" },
                      LoginRow { "HeaderNameInCapitals", 1, 201, "AUTHORIZATION", "Bearer new.tok.en", "{}", "" },
                      LoginRow { "LowerCaseBearer", 0, 201, "authorization", "bearer new.tok.en", "{}",
                                 "Couldn't parse authorization header." },
                      LoginRow { "NoHeader", 1, 201, "", "", "{}", "Couldn't parse authorization header." },
                      LoginRow { "TokenWithBadCharacters", 1, 201, "authorization", "Bearer a b", "{}",
                                 "Couldn't parse authorization header." },
                      LoginRow { "LoginUnauthorized", 0, 401, "", "", "{}", "Login failed" },
                      LoginRow { "LoginNotFound", 0, 404, "", "", "{}", "Please register user" },
                      LoginRow { "LoginOk200", 0, 200, "", "", "{}", "Unexpected error occurred." },
                      LoginRow { "LoginV2Unauthorized", 1, 401, "", "", "{}", "Login failed" },
                      LoginRow { "LoginV2NotFound", 1, 404, "", "", "{}", "Unexpected error occurred." },
                      LoginRow { "RegisterDetail", 2, 409, "", "", R"({"detail":"Name taken"})", "Name taken" },
                      LoginRow { "RegisterServerError", 2, 500, "", "", R"({"detail":"x"})",
                                 "Unexpected server error. Please try again later." },
                      LoginRow { "RegisterNonJson", 2, 400, "", "", "oops", "Unexpected response from server" }),
    rowName);

TEST_F(MarivoClientTest, LoginRepliesGiveTokenUserNameAndAnonymousFlag)
{
    const auto client = makeClient();
    auto reply = jsonReply(201, R"({"username":"alice","anon":false})");
    reply.headers.push_back({ "authorization", "Bearer x.y.z" });
    server.setReply("POST", "/v1/login_v2", reply);
    Ferrox::MarivoLoginReply login;
    ASSERT_TRUE(client.loginV2("t", login).wasOk());
    EXPECT_EQ(login.token, "x.y.z");
    EXPECT_EQ(login.userName, "alice");
    EXPECT_FALSE(login.anonymous);

    // Reuses the reply with its 201 status and its token header, changing only the body. With no
    // anon field the user counts as anonymous, so a server has to send false to say otherwise.
    reply.body = R"({"username":"bob"})";
    server.setReply("POST", "/v1/login_v2", reply);
    Ferrox::MarivoLoginReply withoutAnon;
    ASSERT_TRUE(client.loginV2("t", withoutAnon).wasOk());
    EXPECT_TRUE(withoutAnon.anonymous);

    server.setReply("POST", "/v1/register", reply);
    Ferrox::MarivoLoginReply registered;
    ASSERT_TRUE(client.registerUser("t", "bob", registered).wasOk());
    // Three requests have been recorded by now, and the registration is the last of them.
    EXPECT_EQ(juce::JSON::parse(juce::String(server.requests().back().body))["username"].toString(), "bob");
}

// The second literal is split because a hex escape takes in every hex digit that follows it;
// written in one piece, the b after AE would become part of the escape. The third holds a valid
// two-byte UTF-8 character, which is refused too, since a token may contain only a limited set of
// ASCII characters.
TEST_F(MarivoClientTest, TokensAreCheckedByteForByteBeforeAnyTextIsMade)
{
    // A stray byte once made the token copy read past its block, and one that decodes to some character passed
    // the character check and reached the payload decoder with a negative size.
    const std::string hostile[] = { "A\x80" + std::string(400, 'A'),
                                    "a\xAE"
                                    "b\xAE"
                                    "c",
                                    "a.b\xC3\xA9.c" };
    const auto client = makeClient();
    for (const auto& token : hostile)
    {
        auto reply = jsonReply(201, R"({"username":"al"})");
        reply.headers.push_back({ "authorization", "Bearer " + token });
        server.setReply("POST", "/v1/login_v2", reply);
        Ferrox::MarivoLoginReply login;
        EXPECT_EQ(client.loginV2("acc.tok.en", login).getErrorMessage(), "Couldn't parse authorization header.");
        // A rejected token must not be left in the reply, where a caller that looks only at the
        // field would pick it up.
        EXPECT_TRUE(login.token.isEmpty());

        // Takes a pointer and a length, so the raw bytes are judged without being turned into a
        // string first.
        EXPECT_FALSE(MarivoClient::isWellFormedToken(token.data(), token.size()));
    }
}

TEST_F(MarivoClientTest, HostileReplyBodiesFailOrReadAsNothing)
{
    const auto client = makeClient();
    Ferrox::MarivoUserInfo user;
    int status = 0;

    // 60000 nested arrays exhausted the stack of the parser the replies used.
    server.setReply("GET", "/v1/user_info", jsonReply(200, std::string(60000, '[')));
    // Nesting that is too deep ends in the same text as any other body that does not parse.
    EXPECT_EQ(client.getUserInfo(user, status).getErrorMessage(), "Invalid response");

    // Numbers no int holds read as 0 instead of being converted.
    server.setReply("GET", "/v1/user_info",
                    jsonReply(200, R"({"name":"n","num_followers":1e300,"num_followees":123456789012345678901234,)"
                                   R"("preset_count":-1e19,"user_checkmark":2147483648})"));
    // Numbers out of range do not fail the reply: the name is still read and only those fields
    // fall back to 0. The checkmark value is one more than the largest 32-bit int, 2,147,483,647,
    // so it marks the exact edge.
    ASSERT_TRUE(client.getUserInfo(user, status).wasOk());
    EXPECT_EQ(user.name, "n");
    EXPECT_EQ(user.numFollowers, 0);
    EXPECT_EQ(user.numFollowees, 0);
    EXPECT_EQ(user.presetCount, 0);
    EXPECT_EQ(user.userCheckmark, 0);

    // Values that fit are converted: 12.7 loses its fraction and reads as 12, and negative numbers
    // are kept.
    server.setReply("GET", "/v1/user_info", jsonReply(200, R"({"name":"m","num_followers":12.7,"preset_count":-3})"));
    ASSERT_TRUE(client.getUserInfo(user, status).wasOk());
    EXPECT_EQ(user.numFollowers, 12);
    EXPECT_EQ(user.presetCount, -3);
}

// Paths ----------------------------------------------------------------------------------------------------------

TEST_F(MarivoClientTest, UserNamesAndIdsAreEscapedAsPathText)
{
    signInExchange();
    // Answers whatever path is asked for, so the test can compare the raw targets afterwards
    // without scripting each of them.
    server.setDefaultReply(jsonReply(200, "{}"));
    const auto client = makeClient();
    int status = 0;
    EXPECT_TRUE(client.follow("a b/c", status).wasOk());
    EXPECT_TRUE(client.unfollow("Plain42", status).wasOk());
    // The slash, the question mark and the equals sign are escaped, so the text stays one path
    // segment. Left as they are, the two dots and the slash would point to another endpoint and
    // the rest would become a query.
    EXPECT_TRUE(client.bookmark("../presets?x=1", status).wasOk());
    EXPECT_TRUE(client.unbookmark("it-em_7.(x)!", status).wasOk());
    Ferrox::MarivoLinkReply link;
    EXPECT_TRUE(client.getDownloadablePackLink("pack-1", link).wasOk());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "POST /v1/user_actions/follow/a%20b%2Fc");
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "DELETE /v1/user_actions/follow/Plain42");
    EXPECT_EQ(requests[2].target, "/v1/actions/bookmark/..%2Fpresets%3Fx%3D1");
    // Hyphens, underscores, dots, parentheses and the exclamation mark are left as they are,
    // matching the query escaping.
    EXPECT_EQ(requests[3].method + " " + requests[3].target, "DELETE /v1/actions/bookmark/it-em_7.(x)!");
    EXPECT_EQ(requests[4].method + " " + requests[4].target, "POST /v1/downloadable_packs/download/pack-1");
    // The download link is requested with a POST that carries no body.
    EXPECT_TRUE(requests[4].body.empty());
}

TEST_F(MarivoClientTest, PathSegmentsJoinWithOneSlash)
{
    // Covers no slash at the join, one on each side, and one on the segment only. The result has a
    // single slash in each case.
    EXPECT_EQ(MarivoClient::appendPathSegment("https://h/v1/a", "b"), "https://h/v1/a/b");
    EXPECT_EQ(MarivoClient::appendPathSegment("https://h/v1/a/", "/b"), "https://h/v1/a/b");
    EXPECT_EQ(MarivoClient::appendPathSegment("https://h/v1/a", "/b"), "https://h/v1/a/b");
}

// Replies of the item endpoints -----------------------------------------------------------------------------------

TEST_F(MarivoClientTest, DownloadReadsUrlsInOrderAndEmptiesUrl)
{
    server.setReply("GET", "/v1/actions/download/i9", jsonReply(200, R"({"urls":["u1","u2"]})"));
    Ferrox::MarivoDownloadReply reply;
    // The first reply holds no url field, so this old value must be emptied and not mistaken for
    // part of the new answer.
    reply.url = "stale";
    ASSERT_TRUE(makeClient().downloadEntity("i9", true, reply).wasOk());
    EXPECT_TRUE(reply.url.isEmpty());
    EXPECT_EQ(reply.urls, juce::StringArray({ "u1", "u2" }));

    // The flag chooses the method on the same path: true sends a GET whose reply lists several
    // addresses, false a POST whose reply holds one.
    server.setReply("POST", "/v1/actions/download/i9", jsonReply(200, R"({"url":"u0"})"));
    ASSERT_TRUE(makeClient().downloadEntity("i9", false, reply).wasOk());
    EXPECT_EQ(reply.url, "u0");
}

TEST_F(MarivoClientTest, ShapeErrorsOfTheEndpoints)
{
    // These bodies are valid JSON of the wrong shape: an array where an object is expected, or a
    // list with a number among its objects.
    server.setReply("GET", "/v1/user_info", jsonReply(200, "[]"));
    server.setReply("GET", "/v1/user_following/followers/al", jsonReply(200, "[{},1]"));
    server.setReply("GET", "/v1/search_user", jsonReply(200, R"([{"name":"a","id":"1"},2])"));
    server.setReply("GET", "/v1/presets", jsonReply(200, "[]"));
    const auto client = makeClient();
    int status = 0;
    Ferrox::MarivoUserInfo user;
    EXPECT_EQ(client.getUserInfo(user, status).getErrorMessage(), "Invalid response");
    juce::Array<Ferrox::MarivoUserInfo> users;
    EXPECT_EQ(client.getFollowers("al", users, status).getErrorMessage(), "Failed parsing response");
    // The entry read before the bad one stays in the list although the call failed, and the user
    // search below behaves alike. A caller has to go by the result, not by the size of the list.
    EXPECT_EQ(users.size(), 1);
    Ferrox::MarivoUserSearchResult found;
    EXPECT_EQ(client.searchUser("a", found).getErrorMessage(), "Invalid response");
    EXPECT_EQ(found.users.size(), 1);
    // The search was the third call, hence index 2.
    EXPECT_EQ(server.requests()[2].query, "product_type=brevant&search=a");
    Ferrox::MarivoEntityPage page;
    EXPECT_EQ(client.getPresets({}, false, page, status).getErrorMessage(), "Invalid response");
}

// Configuration sync ---------------------------------------------------------------------------------------------

TEST_F(MarivoClientTest, ConfigSyncSendsNamesAndItemsAndReadsTheReplyForTheSessionUser)
{
    MarivoClient::setSessionToken(Ferrox::getAccountSession(), makeToken("acc", fixedNowMs / 1000 + 3600), "a@b.c", "");
    server.setReply("POST", "/v1/user_config_sync",
                    jsonReply(200, R"([{"name":"favs","items":{"k":{"value":{"x":[1]},"timestamp":1700000000123}}},)"
                                   R"({"name":"empty","items":{}}])"));
    // This user id differs from the session's subject on purpose. It does not appear in the
    // request, and the namespaces read from the reply get the session's user id, acc.
    Ferrox::online::ConfigNamespace favs("favs", "other-user", true);
    // Added before alpha, yet the body lists alpha first: the JSON objects are written with sorted
    // keys, which is what allows the exact comparison of the text below.
    favs.setItem("zeta", true, 5);
    favs.setItem("alpha", "text", 1700000000999);
    std::vector<Ferrox::online::ConfigNamespace> reply;
    int status = 0;
    ASSERT_TRUE(makeClient()
                    .syncUserConfig({ favs, Ferrox::online::ConfigNamespace("none", "", false) }, reply, status)
                    .wasOk());
    const auto request = onlyRequest();
    EXPECT_EQ(request.header("authorization"), "Bearer " + Ferrox::getAccountSession().token.toStdString());
    EXPECT_EQ(request.body, R"([{"items":{"alpha":{"timestamp":1700000000999,"value":"text"},)"
                            R"("zeta":{"timestamp":5,"value":true}},"name":"favs"},{"items":{},"name":"none"}])");
    ASSERT_EQ(reply.size(), 2u);
    EXPECT_EQ(reply[0].getNamespace(), "favs");
    EXPECT_EQ(reply[0].getUserId(), "acc");
    // A namespace built from a reply starts with both marks unset, whatever the marks of the one
    // that was sent.
    EXPECT_FALSE(reply[0].mDirty);
    EXPECT_FALSE(reply[0].isSynchronised());
    const auto [stamp, value] = reply[0].getItemWithTimestamp("k");
    // Timestamps in milliseconds do not fit into 32 bits, so they have to be read and written as
    // 64-bit integers.
    EXPECT_EQ(stamp, 1700000000123);
    EXPECT_EQ(value, nlohmann::json::parse(R"({"x":[1]})"));
    EXPECT_EQ(reply[1].getNamespace(), "empty");
    EXPECT_TRUE(reply[1].getItems().empty());
}

struct ConfigReplyRow
{
    const char* name;
    const char* body;
};

class MarivoConfigReplyTest : public MarivoClientTest, public ::testing::WithParamInterface<ConfigReplyRow>
{
};

TEST_P(MarivoConfigReplyTest, MalformedPartFailsTheWholeReply)
{
    server.setReply("POST", "/v1/user_config_sync", jsonReply(200, GetParam().body));
    std::vector<Ferrox::online::ConfigNamespace> reply;
    // An entry that is there before the call shows whether a failed reply touches the caller's
    // list. The list is replaced only once the whole reply has been read, so this one must
    // survive.
    reply.emplace_back("kept", "u", true);
    int status = 0;
    EXPECT_EQ(makeClient().syncUserConfig({}, reply, status).getErrorMessage(), "Invalid response");
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].getNamespace(), "kept");
}

// Each row breaks one level: the outer array, an entry, its items, one item, its value or its
// timestamp. The row with a text timestamp has a good item in front, so one bad item is enough to
// reject its neighbours too. 1e300 is finite but beyond 64 bits, and -1e309 is beyond the range of
// a double.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoConfigReplyTest,
    ::testing::Values(
        ConfigReplyRow { "NotAnArray", R"({"name":"a","items":{}})" }, ConfigReplyRow { "NotJson", "<html>" },
        ConfigReplyRow { "EntryNotAnObject", R"([{"name":"a","items":{}},3])" },
        ConfigReplyRow { "ItemsMissing", R"([{"name":"a"}])" },
        ConfigReplyRow { "ItemsNotAnObject", R"([{"name":"a","items":[]}])" },
        ConfigReplyRow { "ItemNotAnObject", R"([{"name":"a","items":{"k":1}}])" },
        ConfigReplyRow { "ValueMissing", R"([{"name":"a","items":{"k":{"timestamp":1}}}])" },
        ConfigReplyRow { "TimestampMissing", R"([{"name":"a","items":{"k":{"value":1}}}])" },
        ConfigReplyRow { "TimestampNotANumber",
                         R"([{"name":"a","items":{"ok":{"value":1,"timestamp":2},"k":{"value":1,"timestamp":"3"}}}])" },
        ConfigReplyRow { "TimestampBeyondAnyInteger", R"([{"name":"a","items":{"k":{"value":1,"timestamp":1e300}}}])" },
        ConfigReplyRow { "TimestampNotFinite", R"([{"name":"a","items":{"k":{"value":1,"timestamp":-1e309}}}])" }),
    rowName);

// Multipart bodies -----------------------------------------------------------------------------------------------

/** The (name, filename-or-empty, content) of each part of a multipart body, in order. */
std::vector<std::array<std::string, 3>> splitParts(const LoopbackHttpServer::Request& request)
{
    std::vector<std::array<std::string, 3>> parts;
    const auto contentType = request.header("Content-Type");
    const auto marker = contentType.find("boundary=");
    // Anything that is not a multipart body gives an empty list, which the callers notice through
    // their check on the number of parts.
    if (contentType.rfind("multipart/form-data", 0) != 0 || marker == std::string::npos)
        return parts;
    // Skips the 9 characters of the marker and takes the rest of the header, so the boundary has
    // to be its last parameter and stand without quotes. In the body each delimiter has two more
    // dashes in front.
    const std::string boundary = "--" + contentType.substr(marker + 9);
    std::size_t position = request.body.find(boundary);
    while (position != std::string::npos)
    {
        // The 2 steps over the line break after the delimiter. At the closing delimiter no further
        // one is found, so the loop ends without adding a part.
        const auto headStart = position + boundary.size() + 2;
        const auto next = request.body.find(boundary, headStart);
        if (next == std::string::npos)
            break;
        const auto headEnd = request.body.find("\r\n\r\n", headStart);
        const auto head = request.body.substr(headStart, headEnd - headStart);
        // Looks for the first match in the head of the part. The text for name also occurs inside
        // filename, so this relies on name being written before filename. A key that is missing
        // gives empty text.
        auto field = [&](const std::string& key)
        {
            const auto at = head.find(key + "=\"");
            if (at == std::string::npos)
                return std::string();
            const auto start = at + key.size() + 2;
            return head.substr(start, head.find('"', start) - start);
        };
        // The content starts after the 4 bytes of the empty line and ends before the 2 bytes of
        // the line break that precede the next delimiter. With headEnd at 100 and next at 115 it
        // starts at 104 and has 115 - 100 - 6 = 9 bytes.
        parts.push_back({ field("name"), field("filename"), request.body.substr(headEnd + 4, next - headEnd - 6) });
        // The delimiter that ends this part also opens the next one, so it is not skipped.
        position = next;
    }
    return parts;
}

TEST_F(MarivoClientTest, UploadSendsFieldsInOrderWithoutJsonContentType)
{
    server.setDefaultReply(jsonReply(200, "{}"));
    Ferrox::MarivoClient::PostPresetRequest request;
    request.entityType = "entity_type_2";
    request.name = "Crunch";
    request.entityMetadata = juce::JSON::parse(R"({"TraceType":"Amp"})");
    request.fileData.append("{\"a\":1}", 7);
    request.fileName = "Crunch.json";
    int status = 0;
    ASSERT_TRUE(makeClient().uploadPreset(request, status).wasOk());
    // The first upload leaves this unset and still sends false, so both requests are expected to
    // carry the same text.
    request.hidden = false;
    request.presetFolderId = "f1";
    request.impersonatedUserId = "u7";
    ASSERT_TRUE(makeClient().overwritePreset(request, status).wasOk());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "PUT");
    // The multipart type with its boundary has to be the one in force. With the JSON type the
    // server could not split the body.
    EXPECT_EQ(requests[0].header("Content-Type").find("application/json"), std::string::npos);
    const auto first = splitParts(requests[0]);
    ASSERT_EQ(first.size(), 6u);
    const std::vector<std::string> names0 = { first[0][0], first[1][0], first[2][0],
                                              first[3][0], first[4][0], first[5][0] };
    EXPECT_EQ(names0, (std::vector<std::string> { "product_type", "entity_type", "name", "hidden", "entity_metadata",
                                                  "preset_file" }));
    EXPECT_EQ(first[3][2], "false");
    EXPECT_EQ(juce::JSON::parse(juce::String(first[4][2]))["TraceType"].toString(), "Amp");
    EXPECT_EQ(first[5][1], "Crunch.json");
    EXPECT_EQ(first[5][2], "{\"a\":1}");
    const auto second = splitParts(requests[1]);
    // The two ids set after the first call add one part each, the impersonated user before the
    // folder; fields without a value are left out of the first request.
    ASSERT_EQ(second.size(), 8u);
    EXPECT_EQ(second[3][2], "false");
    EXPECT_EQ(second[5][0], "impersonate_user_id");
    EXPECT_EQ(second[6][0], "preset_folder_id");
    EXPECT_EQ(second[6][2], "f1");
}

TEST_F(MarivoClientTest, FolderUploadNamesOneFilePartPerItem)
{
    server.setDefaultReply(jsonReply(200, "{}"));
    Ferrox::FolderUploadRequest request;
    request.folderName = "Pack";
    request.hidden = true;
    for (int i = 0; i < 3; ++i)
    {
        Ferrox::FolderUploadItem item;
        item.name = "T" + juce::String(i);
        item.entityType = "entity_type_0";
        item.fileData.append("x", 1);
        item.fileName = "t" + juce::String(i) + ".json";
        request.items.add(item);
    }
    int status = 0;
    ASSERT_TRUE(makeClient().uploadFolder(request, status).wasOk());
    const auto parts = splitParts(onlyRequest());
    // Five leading parts, then one file part for each of the three items.
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[2][2], "true");
    EXPECT_EQ(parts[4][0], "presets");
    const auto presets = juce::JSON::parse(juce::String(parts[4][2]));
    ASSERT_EQ(presets.size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Each entry of the JSON list names the part that holds its file. Item 1 says fpn_1, and
        // the part of that name is at index 5 + 1 = 6 with the file name t1.json.
        EXPECT_EQ(presets[i]["file_parameter_name"].toString(), "fpn_" + juce::String(i));
        EXPECT_EQ(parts[5 + static_cast<std::size_t>(i)][0], "fpn_" + std::to_string(i));
        EXPECT_EQ(parts[5 + static_cast<std::size_t>(i)][1], "t" + std::to_string(i) + ".json");
    }
}

TEST_F(MarivoClientTest, ProfileUpdateWithNothingSendsTheLonePlaceholder)
{
    server.setDefaultReply(jsonReply(200, "{}"));
    int status = 0;
    ASSERT_TRUE(makeClient().updateUserInfo({}, status).wasOk());
    auto parts = splitParts(onlyRequest());
    // An update with no fields would otherwise give a multipart body without any part, so one
    // empty file part is sent in their place.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0][0], "placeholder");
    EXPECT_EQ(parts[0][1], "placeholder");
    EXPECT_EQ(parts[0][2], "");

    Ferrox::UserInfoUpdate update;
    update.bio = "hi";
    update.profilePicture = juce::MemoryBlock("png", 3);
    ASSERT_TRUE(makeClient().updateUserInfo(update, status).wasOk());
    parts = splitParts(server.requests().back());
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0][0], "bio");
    // The placeholder is sent along with real fields too, after the text fields and before the
    // picture.
    EXPECT_EQ(parts[1][0], "placeholder");
    EXPECT_EQ(parts[2][0], "profile_pic");
    EXPECT_EQ(parts[2][2], "png");
}

// Tokens and validity --------------------------------------------------------------------------------------------

struct TokenRow
{
    const char* name;
    // Owns its text, because makeToken builds the tokens while the rows are set up.
    std::string token;
    bool signedIn;
};

class MarivoTokenTest : public ::testing::TestWithParam<TokenRow>
{
};

TEST_P(MarivoTokenTest, StoresOnlyWellFormedTokens)
{
    const auto& row = GetParam();
    LoginSession session;
    // A malformed token does not leave the old one in place: the failing rows expect the session
    // to be emptied.
    session.token = "old";
    session.extraText = "kept";
    MarivoClient::setSessionToken(session, row.token, "e@x", "name");
    EXPECT_EQ(session.token.isNotEmpty(), row.signedIn);
    EXPECT_EQ(session.userId.isNotEmpty(), row.signedIn);
    EXPECT_EQ(session.expiryMs != 0, row.signedIn);
    // Kept whether the new token is accepted or refused, since setSessionToken does not deal with
    // this field.
    EXPECT_EQ(session.extraText, "kept");
    if (row.signedIn)
    {
        EXPECT_EQ(session.userId, "u1");
        // The token gives its expiry in seconds and the session keeps milliseconds: 1'800'000'000
        // times 1000.
        EXPECT_EQ(session.expiryMs, 1'800'000'000'000);
        EXPECT_EQ(session.email, "e@x");
        EXPECT_EQ(session.userName, "name");
    }
}

// A token needs three segments, a payload that is JSON, a subject that is text and an expiry that
// is a whole, non-negative number. The huge expiry is the largest signed 64-bit value, so it is a
// valid integer but would overflow when multiplied by 1000.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoTokenTest,
    ::testing::Values(TokenRow { "Valid", makeToken("u1", 1'800'000'000), true },
                      TokenRow { "TwoSegments", "eyJhIjoxfQ.eyJzdWIiOiJ1MSIsImV4cCI6MTgwMDAwMDAwMH0", false },
                      TokenRow { "NoSub", makeToken(R"({"exp":1800000000})"), false },
                      TokenRow { "NumericSub", makeToken(R"({"sub":5,"exp":1800000000})"), false },
                      TokenRow { "FractionalExp", makeToken(R"({"sub":"u1","exp":1800000000.5})"), false },
                      TokenRow { "TextExp", makeToken(R"({"sub":"u1","exp":"1800000000"})"), false },
                      TokenRow { "HugeExp", makeToken(R"({"sub":"u1","exp":9223372036854775807})"), false },
                      TokenRow { "NegativeExp", makeToken(R"({"sub":"u1","exp":-5})"), false },
                      TokenRow { "PayloadNotJson", "aGVhZA.bm90IGpzb24.c2ln", false }, TokenRow { "Empty", "", false }),
    rowName);

TEST(MarivoValidityTest, ExpiryComparisonIsStrict)
{
    const MarivoClient client(MarivoClientConfig {}, [] { return fixedNowMs; });
    const std::int64_t threeMinutes = 3 * 60000;
    // Exactly three minutes left, 180,000 ms, are not enough for a request of three minutes; one
    // millisecond more is.
    EXPECT_FALSE(client.isSessionValidFor(fixedNowMs + threeMinutes, 3));
    EXPECT_TRUE(client.isSessionValidFor(fixedNowMs + threeMinutes + 1, 3));
    EXPECT_FALSE(client.isSessionValidFor(0, 0));
    EXPECT_FALSE(client.isTokenValidFor(makeToken("u", (fixedNowMs + 5 * 60000) / 1000), 5));
    // Tokens count in whole seconds, so the smallest step past the limit is one second: an expiry
    // of 1,700,000,300 fails for five minutes and 1,700,000,301 passes.
    EXPECT_TRUE(client.isTokenValidFor(makeToken("u", (fixedNowMs + 5 * 60000) / 1000 + 1), 5));
    EXPECT_FALSE(client.isTokenValidFor("not.a.token", 0));
    // A token without an expiry is not valid, even for zero minutes.
    EXPECT_FALSE(client.isTokenValidFor(makeToken(R"({"sub":"u"})"), 0));
}

TEST(MarivoValidityTest, PayloadDecodesUrlSafeAlphabetWithoutPadding)
{
    // "?>?" encodes to "Pz4_" in the URL-safe alphabet; the payload needs padding to a multiple of four.
    const auto payload = MarivoClient::decodeTokenPayload(makeToken(R"({"sub":"?>?","exp":1})"));
    EXPECT_EQ(payload["sub"].toString(), "?>?");
    // Only three segments are decoded. Two or four give a void value, so a caller can test for
    // that before it reads any field.
    EXPECT_TRUE(MarivoClient::decodeTokenPayload("a.b").isVoid());
    EXPECT_TRUE(MarivoClient::decodeTokenPayload("a.b.c.d").isVoid());
}

} // namespace
