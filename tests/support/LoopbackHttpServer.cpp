#include "support/LoopbackHttpServer.h"

namespace Ferrox::test
{

namespace
{
constexpr int pollMs = 20;
constexpr int readTimeoutMs = 2000;
constexpr int maxHeaderBytes = 64 * 1024;
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : juce::Thread("LoopbackHttpServer")
{
    if (listener.createListener(0, "127.0.0.1"))
        port = listener.getBoundPort();
    jassert(port > 0);
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    signalThreadShouldExit();
    listener.close();
    stopThread(5000);
}

void LoopbackHttpServer::setReply(const juce::String& path, int status, const juce::MemoryBlock& body)
{
    const std::scoped_lock scoped(repliesLock);
    replies[path] = Reply { status, body };
}

juce::String LoopbackHttpServer::getUrl(const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String(port) + path;
}

void LoopbackHttpServer::run()
{
    while (!threadShouldExit())
    {
        if (listener.waitUntilReady(true, pollMs) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> client(listener.waitForNextConnection());
        if (client != nullptr)
            answer(*client);
    }
}

void LoopbackHttpServer::answer(juce::StreamingSocket& client)
{
    juce::MemoryBlock request;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)readTimeoutMs;
    while (request.getSize() < (size_t)maxHeaderBytes && juce::Time::getMillisecondCounter() < deadline &&
           !threadShouldExit())
    {
        if (client.waitUntilReady(true, pollMs) != 1)
            continue;
        char buffer[4096];
        const int got = client.read(buffer, sizeof(buffer), false);
        if (got <= 0)
            break;
        request.append(buffer, (size_t)got);
        if (request.toString().contains("\r\n\r\n"))
            break;
    }

    const juce::String firstLine = request.toString().upToFirstOccurrenceOf("\r\n", false, false);
    const juce::String path =
        firstLine.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);
    Reply reply;
    {
        const std::scoped_lock scoped(repliesLock);
        if (const auto found = replies.find(path); found != replies.end())
            reply = found->second;
    }

    const juce::String head = "HTTP/1.1 " + juce::String(reply.status) +
                              " Test\r\nContent-Length: " + juce::String((juce::int64)reply.body.getSize()) +
                              "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    client.write(head.toRawUTF8(), (int)head.getNumBytesAsUTF8());
    if (reply.body.getSize() > 0)
        client.write(reply.body.getData(), (int)reply.body.getSize());
    ++numRequests;
    client.close();
}

} // namespace Ferrox::test
