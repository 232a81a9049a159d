#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace Ferrox::test
{

/** A small HTTP/1.1 server on 127.0.0.1 (never another address) for tests of HTTP clients.

    It listens on a free port from construction to destruction and answers each GET or POST with the reply
    registered for its path (404 for others), then closes the connection. Requests are read with time-outs and
    bounded in size, so a misbehaving client cannot hang the test. One connection at a time.
    @code
    LoopbackHttpServer server;
    server.setReply ("/pack.zip", 200, zipBytes);
    auto url = server.getUrl ("/pack.zip");
    @endcode
*/
class LoopbackHttpServer : private juce::Thread
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    /** Serves `body` with `status` for requests of `path` (which starts with '/'). */
    void setReply(const juce::String& path, int status, const juce::MemoryBlock& body);

    [[nodiscard]] int getPort() const noexcept { return port; }
    /** "http://127.0.0.1:<port>" + path. */
    [[nodiscard]] juce::String getUrl(const juce::String& path) const;
    /** The number of requests answered so far. */
    [[nodiscard]] int getNumRequests() const noexcept { return numRequests.load(); }

private:
    struct Reply
    {
        int status = 404;
        juce::MemoryBlock body;
    };

    void run() override;
    void answer(juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    std::mutex repliesLock;
    std::map<juce::String, Reply> replies;
    std::atomic<int> numRequests { 0 };
};

} // namespace Ferrox::test
