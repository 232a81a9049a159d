#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Ferrox::test
{

/** A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) with scripted replies, for tests of HTTP
    clients. It serves one connection at a time on its own thread, answers each request with the reply scripted
    for its method and path (or 404), closes the connection after each reply, and records every request.

    Request bodies are read by their Content-Length (chunked bodies are not supported). Replies may be delayed,
    stall part-way through the body, close without answering, or carry any bytes.
    Every wait is bounded and ends early when the server stops, so a test never hangs on it.
    @code
    LoopbackHttpServer server;
    server.setReply("GET", "/v1/items", { 200, { { "Content-Type", "application/json" } }, "[]" });
    // ... point the client at server.baseUrl() ...
    EXPECT_EQ(server.requests().at(0).target, "/v1/items?page=1");
    @endcode
*/
class LoopbackHttpServer
{
public:
    /** One scripted reply. */
    struct Reply
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        /** Wait before answering (bounded by the server's stop). */
        int delayMs = 0;
        /** When >= 0: send the headers (with the full Content-Length) and this many body bytes, then hold the
            connection open until the client leaves, the server stops, or stallLimitMs passes. */
        int stallAfterBytes = -1;
        int stallLimitMs = 15000;
        /** Close the connection without sending anything. */
        bool closeWithoutReply = false;
        /** When not empty: these bytes are the whole reply (status line and headers included, nothing added),
            sent before the connection closes; for replies cut short or malformed. */
        std::string raw;
    };

    /** One received request. Header names keep their case as sent. */
    struct Request
    {
        std::string method;
        std::string target; // path and query, as sent
        std::string path;   // target before '?'
        std::string query;  // target after '?', empty without one
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        /** The first header of that name (compared without case), or an empty text. */
        [[nodiscard]] std::string header(const std::string& name) const;
        [[nodiscard]] bool hasHeader(const std::string& name) const;
    };

    /** Starts listening; throws std::runtime_error when no socket can be opened. */
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    [[nodiscard]] int port() const noexcept { return listenPort; }

    /** "http://127.0.0.1:<port>" (no trailing slash). */
    [[nodiscard]] std::string baseUrl() const;

    /** Scripts the reply for a method and path (query ignored); replaces an earlier one. */
    void setReply(const std::string& method, const std::string& path, Reply reply);

    /** Serves `body` with `status` (as application/octet-stream) for requests of `path` with any method; `path`
        starts with '/' and may include a query, which must then match too. A reply scripted for the request's
        method and path wins over this one. */
    void setReply(const juce::String& path, int status, const juce::MemoryBlock& body);

    /** The same as port(). */
    [[nodiscard]] int getPort() const noexcept { return listenPort; }

    /** "http://127.0.0.1:<port>" + path. */
    [[nodiscard]] juce::String getUrl(const juce::String& path) const;

    /** The number of requests received so far. */
    [[nodiscard]] int getNumRequests() const;

    /** The reply for every request that has no scripted reply of its own (404 with an empty body by default). */
    void setDefaultReply(Reply reply);

    /** A copy of the requests received so far, in order. */
    [[nodiscard]] std::vector<Request> requests() const;

    /** Waits up to timeoutMs for at least count requests to have been received. */
    bool waitForRequests(std::size_t count, int timeoutMs) const;

    /** Stops the thread and closes the socket; called by the destructor. */
    void stop();

private:
    void run();
    void serve(int connection);
    bool waitOrStop(int milliseconds);

    int listenSocket = -1;
    int listenPort = 0;
    std::thread thread;
    std::atomic<bool> stopping { false };

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::pair<std::string, std::string>, Reply> replies;
    Reply defaultReply { 404, {}, {} };
    std::vector<Request> received;
};

} // namespace Ferrox::test
