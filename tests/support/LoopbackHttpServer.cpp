/*
 * Runs a scripted HTTP server on one background thread: run() accepts a connection, and serve()
 * reads one request, picks a reply, records the request and sends the answer. The scripted replies
 * and the recorded requests are shared with the test's thread under one mutex, and a condition
 * variable signals both a new request and the stop. Socket waits go in short poll steps so that
 * the thread soon sees the stopping flag. Because serve() runs inside the accept loop, a delayed
 * or stalled reply keeps later connections waiting in the listen queue.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace Ferrox::test
{
namespace
{
// The longest a single poll sleeps, and so roughly how late an idle thread notices stopping.
constexpr int pollStepMs = 20;
// One allowance for the whole request, head and body together, not for each read.
constexpr int readLimitMs = 5000;
constexpr std::size_t maxRequestBytes = 16 * 1024 * 1024;
// Key of the replies that answer every method.
const std::string anyMethod = "*";

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

const char* reasonPhrase(int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// send() may take just part of the data, so this repeats with the rest. MSG_NOSIGNAL makes a
// client that has left show up as a false result instead of a SIGPIPE, which by default would end
// the test process.
bool sendAll(int connection, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto sent = ::send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}
} // namespace

std::string LoopbackHttpServer::Request::header(const std::string& name) const
{
    const auto wanted = lowerCase(name);
    for (const auto& [key, value] : headers)
        if (lowerCase(key) == wanted)
            return value;
    // A missing header and one with a blank value look the same here; hasHeader() tells them
    // apart.
    return {};
}

bool LoopbackHttpServer::Request::hasHeader(const std::string& name) const
{
    const auto wanted = lowerCase(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return lowerCase(h.first) == wanted; });
}

LoopbackHttpServer::LoopbackHttpServer()
{
    listenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenSocket < 0)
        throw std::runtime_error("LoopbackHttpServer: no socket");
    const int yes = 1;
    ::setsockopt(listenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below writes the chosen port back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenSocket, 16) != 0 ||
        ::getsockname(listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(listenSocket);
        // A constructor that throws gets no destructor call, which is why the socket is closed
        // before this.
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
    listenPort = ntohs(address.sin_port);
    // Started last, since run() uses the listening socket at once.
    thread = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

// May be called more than once: after the first call the thread is no longer joinable and the
// socket is -1. The join comes before the close so that run() never polls a closed descriptor.
void LoopbackHttpServer::stop()
{
    {
        // Setting the flag under the lock keeps waitOrStop() from missing the notification between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    if (listenSocket >= 0)
    {
        ::close(listenSocket);
        listenSocket = -1;
    }
}

std::string LoopbackHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(listenPort);
}

void LoopbackHttpServer::setReply(const std::string& method, const std::string& path, Reply reply)
{
    std::lock_guard<std::mutex> guard(lock);
    replies[{ method, path }] = std::move(reply);
}

void LoopbackHttpServer::setReply(const juce::String& path, int status, const juce::MemoryBlock& body)
{
    Reply reply;
    reply.status = status;
    reply.headers = { { "Content-Type", "application/octet-stream" } };
    if (body.getSize() > 0)
        reply.body.assign(static_cast<const char*>(body.getData()), body.getSize());
    std::lock_guard<std::mutex> guard(lock);
    // Filed under the "*" key, which serve() tries after the request's own method.
    replies[{ anyMethod, path.toStdString() }] = std::move(reply);
}

juce::String LoopbackHttpServer::getUrl(const juce::String& path) const
{
    return juce::String(baseUrl()) + path;
}

int LoopbackHttpServer::getNumRequests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(received.size());
}

void LoopbackHttpServer::setDefaultReply(Reply reply)
{
    std::lock_guard<std::mutex> guard(lock);
    defaultReply = std::move(reply);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

bool LoopbackHttpServer::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock);
    // Returns true at once if enough requests are already recorded, and false if the time runs out
    // first.
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return received.size() >= count; });
}

// True when the full time has passed, false when the server was stopped meanwhile.
bool LoopbackHttpServer::waitOrStop(int milliseconds)
{
    std::unique_lock<std::mutex> guard(lock);
    return !changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return stopping.load(); });
}

void LoopbackHttpServer::run()
{
    while (!stopping)
    {
        pollfd descriptor { listenSocket, POLLIN, 0 };
        if (::poll(&descriptor, 1, pollStepMs) <= 0)
            continue;
        const int connection = ::accept(listenSocket, nullptr, nullptr);
        if (connection < 0)
            continue;
        serve(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::serve(int connection)
{
    // Reads until the condition holds, the peer closes, or the bounded read time passes.
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readLimitMs);
    // Appends one chunk to data and returns true; false means that no more will come. The size
    // limit is tested before each read, so data can pass it by less than one buffer.
    auto readMore = [&]() -> bool
    {
        while (!stopping && std::chrono::steady_clock::now() < deadline && data.size() < maxRequestBytes)
        {
            pollfd descriptor { connection, POLLIN, 0 };
            if (::poll(&descriptor, 1, pollStepMs) <= 0)
                continue;
            char buffer[16384];
            const auto count = ::recv(connection, buffer, sizeof(buffer), 0);
            if (count <= 0)
                return false;
            data.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        return false;
    };

    std::size_t headerEnd;
    // The head ends at the first blank line. If reading ends before that, the connection closes
    // with no answer and the request is not recorded.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return;

    Request request;
    const std::string head = data.substr(0, headerEnd);
    std::size_t lineStart = 0;
    bool firstLine = true;
    // The last line has no line break of its own, so lineEnd becomes head.size() and lineStart
    // lands two past it, which ends the loop.
    while (lineStart <= head.size())
    {
        auto lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = head.size();
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (firstLine)
        {
            firstLine = false;
            // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6
            // characters from position 4. Without any space, space1 + 1 wraps to 0, and the check
            // below rejects the line.
            const auto space1 = line.find(' ');
            const auto space2 = line.find(' ', space1 + 1);
            if (space1 == std::string::npos || space2 == std::string::npos)
                return;
            request.method = line.substr(0, space1);
            request.target = line.substr(space1 + 1, space2 - space1 - 1);
        }
        else if (const auto colon = line.find(':'); colon != std::string::npos)
        {
            request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
        }
    }
    const auto question = request.target.find('?');
    // Without a '?' the count is npos, so the path is the whole target.
    request.path = request.target.substr(0, question);
    if (question != std::string::npos)
        request.query = request.target.substr(question + 1);

    // Such a client may hold back its body until it gets this interim answer, so it has to go out
    // before the body is read.
    if (lowerCase(request.header("Expect")) == "100-continue")
    {
        const char continueLine[] = "HTTP/1.1 100 Continue\r\n\r\n";
        sendAll(connection, continueLine, sizeof(continueLine) - 1);
    }

    std::size_t contentLength = 0;
    if (request.hasHeader("Content-Length"))
        contentLength = static_cast<std::size_t>(std::stoull(request.header("Content-Length")));
    // Reads do not stop at the blank line, so what follows it in data is already the start of the
    // body.
    data.erase(0, headerEnd + 4);
    // A body cut short ends the loop without a return: the request is still recorded and answered
    // with what arrived.
    while (data.size() < contentLength)
        if (!readMore())
            break;
    request.body = data.substr(0, contentLength);

    Reply reply;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The method's own reply first, then one for any method by whole target, then by path.
        auto found = replies.find({ request.method, request.path });
        // For GET /a?b=1 the keys tried are (GET, /a), then (*, /a?b=1), then (*, /a).
        if (found == replies.end())
            found = replies.find({ anyMethod, request.target });
        if (found == replies.end())
            found = replies.find({ anyMethod, request.path });
        // Copied under the lock, so the test may replace the script while this reply is being
        // sent.
        reply = found != replies.end() ? found->second : defaultReply;
        // Recorded before anything of the final reply is sent, so a client holding its answer will
        // find the request in requests().
        received.push_back(request);
    }
    changed.notify_all();

    // The delay also applies to the raw and closeWithoutReply cases below; a stop during it drops
    // the reply.
    if (reply.delayMs > 0 && !waitOrStop(reply.delayMs))
        return;
    if (reply.closeWithoutReply)
        return;
    if (!reply.raw.empty())
    {
        sendAll(connection, reply.raw.data(), reply.raw.size());
        return;
    }

    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    // Gives the full body size even for a stalled reply, so the client goes on waiting for the
    // missing bytes.
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.stallAfterBytes < 0)
    {
        text += reply.body;
        sendAll(connection, text.data(), text.size());
        return;
    }

    // Zero sends the headers alone; a number beyond the body's size sends all of it and still
    // holds the connection.
    text += reply.body.substr(0, static_cast<std::size_t>(reply.stallAfterBytes));
    sendAll(connection, text.data(), text.size());
    // Hold the connection until the client gives up (it closes), the server stops or the limit passes.
    const auto stallEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.stallLimitMs);
    while (!stopping && std::chrono::steady_clock::now() < stallEnd)
    {
        pollfd descriptor { connection, POLLIN, 0 };
        if (::poll(&descriptor, 1, pollStepMs) > 0)
        {
            char buffer[256];
            // A closed connection also polls as readable, and recv() then returns 0. Bytes that
            // the client still sends are read and dropped.
            if (::recv(connection, buffer, sizeof(buffer), 0) <= 0)
                return;
        }
    }
}

} // namespace Ferrox::test
