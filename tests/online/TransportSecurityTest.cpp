#include "online/BrevantClientConfig.h"
#include "online/MarivoClient.h"

#include "MarivoTestSupport.h"
#include "support/TableRows.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
struct OverrideRow
{
    const char* name;
    const char* fileText; // nullptr: no file
    const char* expected;
};

class MarivoServiceAddressTest : public ::testing::TestWithParam<OverrideRow>
{
};

TEST_P(MarivoServiceAddressTest, ChoosesTheBaseAddress)
{
    const auto& row = GetParam();
    const Ferrox::test::TemporaryFolder folder;
    const juce::File file(folder.child("marivo_service_url.txt"));
    if (row.fileText != nullptr)
    {
        ASSERT_TRUE(file.replaceWithText(row.fileText));
    }
    EXPECT_EQ(Ferrox::chooseMarivoServiceBaseUrl(file), juce::String(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MarivoServiceAddressTest,
    ::testing::Values(OverrideRow { "NoFile", nullptr, Ferrox::marivoProductionUrl },
                      OverrideRow { "Empty", "", Ferrox::marivoDevelopmentUrl },
                      OverrideRow { "SpaceNoScheme", "my server", Ferrox::marivoDevelopmentUrl },
                      OverrideRow { "SecureWithLineBreakIsTrimmed", "https://staging.example.org\n",
                                    "https://staging.example.org" },
                      OverrideRow { "PlainHttpElsewhere", "http://staging.example.org", Ferrox::marivoDevelopmentUrl },
                      OverrideRow { "PlainHttpLoopback", "  http://127.0.0.1:8080 ", "http://127.0.0.1:8080" },
                      OverrideRow { "SchemeWithoutHost", "https://", Ferrox::marivoDevelopmentUrl }),
    rowName);

TEST(BrevantClientConfigTest, FillsTheProductTexts)
{
    const auto config = Ferrox::getBrevantClientConfig();
    EXPECT_EQ(config.texts.size(), Ferrox::MarivoClientConfig::numTexts);
    EXPECT_EQ(config.texts[Ferrox::MarivoClientConfig::apiId], "brevant");
    EXPECT_EQ(config.texts[Ferrox::MarivoClientConfig::productVersion], "2.7.4 2025.12");
    EXPECT_EQ(config.texts[Ferrox::MarivoClientConfig::presetApiVersion], "2.7.4 2025.12");
    EXPECT_TRUE(config.texts[2].endsWith("/v1/login"));
    EXPECT_TRUE(config.texts[23].endsWith("/v1/eula"));
    EXPECT_TRUE(config.texts[Ferrox::MarivoClientConfig::sessionFilePath].endsWith("Qorvane/Qorvane Brevant/.mv"));
    EXPECT_EQ(config.timeoutMs, 10000);
    // Wrapper type, operating system and host: three texts joined by "||".
    EXPECT_EQ(
        juce::StringArray::fromTokens(config.texts[Ferrox::MarivoClientConfig::systemInformation], "|", "").size(), 5);
}

/** An "openssl s_server" on 127.0.0.1 with a self-signed certificate made for the test. */
class SelfSignedTlsServer
{
public:
    explicit SelfSignedTlsServer(const Ferrox::test::TemporaryFolder& folder)
    {
        const auto key = folder.child("key.pem");
        const auto certificate = folder.child("cert.pem");
        juce::ChildProcess make;
        if (!make.start(juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                            "-out", certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                            "subjectAltName=IP:127.0.0.1" }) ||
            !make.waitForProcessToFinish(30000) || make.getExitCode() != 0)
            return;

        port = findFreePort();
        if (port == 0 ||
            !server.start(juce::StringArray { "openssl", "s_server", "-accept", "127.0.0.1:" + juce::String(port),
                                              "-cert", certificate, "-key", key, "-www", "-quiet" }))
            return;
        // Bounded wait until the server accepts connections.
        for (int attempt = 0; attempt < 250 && !ready; ++attempt)
        {
            juce::StreamingSocket socket;
            ready = socket.connect("127.0.0.1", port, 20);
            if (!ready)
                juce::Thread::sleep(20);
        }
    }

    ~SelfSignedTlsServer() { server.kill(); }

    bool ready = false;
    int port = 0;

private:
    static int findFreePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int found = 0;
        if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            found = ntohs(address.sin_port);
        ::close(probe);
        return found;
    }

    juce::ChildProcess server;
};

TEST(TransportSecurityTest, SelfSignedCertificateIsRefused)
{
    const Ferrox::test::TemporaryFolder folder;
    SelfSignedTlsServer tls(folder);
    ASSERT_TRUE(tls.ready) << "openssl could not start a TLS server";
    Ferrox::test::LoopbackHttpServer unused;
    auto config = Ferrox::test::makeLoopbackConfig(unused);
    config.setEndpointsFromBaseUrl("https://127.0.0.1:" + juce::String(tls.port));
    const Ferrox::MarivoClient client(config);
    Ferrox::MarivoUserInfo user;
    int status = -1;
    EXPECT_EQ(client.getUserInfo(user, status).getErrorMessage(), Ferrox::MarivoClient::getConnectionErrorText());
    EXPECT_EQ(status, 0);
}

} // namespace

namespace
{
TEST(LoopbackHttpServerTest, ServesBytesForAPathWhateverTheMethod)
{
    Ferrox::test::LoopbackHttpServer server;
    const juce::MemoryBlock zip("PK\x03\x04\x00\x01", 6);
    server.setReply("/pack.zip", 200, zip);
    Ferrox::online::HttpRequest request;
    request.url = server.getUrl("/pack.zip?v=2").toStdString();
    auto response = Ferrox::online::sendHttpRequest(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(static_cast<const char*>(zip.getData()), zip.getSize()));
    request.verb = "POST";
    request.url = server.getUrl("/other").toStdString();
    response = Ferrox::online::sendHttpRequest(request);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(server.getNumRequests(), 2);
    EXPECT_EQ(server.getPort(), server.port());
}
} // namespace
