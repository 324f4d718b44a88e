// The HTTP client against a server on 127.0.0.1: success, HTTP and size failures, refused URLs,
// time-outs, and destruction while a transfer runs. No traffic leaves the loopback interface.
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/LoopbackServer.h"

namespace {

// Polls as the game's routine does, one "frame" at a time. Gives up after 30 s so a fault
// fails the test instead of hanging it.
bool PollUntilDone(const HttpRequest& request) {
    // The steady clock is not moved by changes to the system time, so the limit stays 30 real
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Finds a loopback port with nobody listening. Binding to port 0 makes the system choose a free
// one, getsockname reads back which, and closing the socket leaves it without a listener.
int ClosedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The socket address holds the port in network byte order, so it is converted before it goes
    // into a URL.
    return ntohs(address.sin_port);
}

TEST(HttpRequest, GetReturnsTheBodyOfA200) {
    LoopbackServer server;
    auto request = HttpRequest::Get(server.Url("/ok"));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "hello");
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Error(), "");
}

TEST(HttpRequest, BodyOfExactlyTheLimitIsAccepted) {
    LoopbackServer server;
    auto request = HttpRequest::Get(server.Url("/exact"));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // 1024 * 1024 is 1048576, the same number the size error names. The limit itself is accepted;
    // only a longer body fails.
    EXPECT_EQ(request->Text().size(), 1024u * 1024u);
}

TEST(HttpRequest, ErrorStatusesOversizedBodiesAndDowngradingRedirectsFail) {
    LoopbackServer server;
    struct Case {
        const char* Path;
        const char* ErrorPart;
    };
    // The two oversized cases take different paths: one can be refused from its announced length,
    // the other only once the bytes received pass the limit.
    const Case cases[] = {
        {"/missing", "HTTP status 404"},
        {"/big", "response larger than 1048576 bytes"},        // announced length
        {"/bigstream", "response larger than 1048576 bytes"},  // counted while it arrives
        {"/redirect", "redirects must stay on https"},
    };
    for (const Case& c : cases) {
        auto request = HttpRequest::Get(server.Url(c.Path));
        ASSERT_TRUE(PollUntilDone(*request)) << c.Path;
        EXPECT_FALSE(request->Succeeded()) << c.Path;
        // A failed request gives no text, even where the server did send a body, so a caller
        // cannot take an error page for data.
        EXPECT_EQ(request->Text(), "") << c.Path;
        EXPECT_NE(request->Error().find(c.ErrorPart), std::string::npos)
            << c.Path << ": " << request->Error();
    }
}

TEST(HttpRequest, RefusesUrlsOtherThanHttpsOrLoopbackHttpBeforeConnecting) {
    const char* refused[] = {"http://example.com/config.json",
                             "http://10.0.0.1/",
                             "http://127.0.0.1.example.com/",
                             "http://localhost.example.com/",
                             "ftp://127.0.0.1/",
                             "file:///etc/passwd",
                             "not a url",
                             ""};
    for (const char* url : refused) {
        auto request = HttpRequest::Get(url);
        EXPECT_TRUE(request->IsDone()) << url;  // decided at once, no worker started
        EXPECT_FALSE(request->Succeeded()) << url;
        EXPECT_NE(request->Error().find("refused"), std::string::npos)
            << url << ": " << request->Error();
    }
    const char* allowed[] = {"https://example.com/config.json",
                             "http://127.0.0.1:8080/x",
                             "http://127.255.3.4/",
                             "http://localhost/",
                             "http://LOCALHOST/",
                             "http://[::1]:9/"};
    // Asks the rule directly instead of calling Get, which would start real transfers to these
    // hosts. The entire 127 block, ::1 and localhost in either case count as loopback.
    for (const char* url : allowed) EXPECT_TRUE(HttpRequest::IsAllowedUrl(url)) << url;
}

TEST(HttpRequest, RefusalSaysThatOnlyHttpsIsAccepted) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not a url"}) {
        std::string reason;
        EXPECT_FALSE(HttpRequest::IsAllowedUrl(url, &reason)) << url;
        EXPECT_NE(reason.find("only https"), std::string::npos) << url << ": " << reason;
    }
}

TEST(HttpRequest, HttpsWithNoServerFailsWithoutHanging) {
    // The scheme passes the URL rules, so this reaches the connection step and fails there, since
    // nothing listens on the port.
    const std::string url = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/config.json";
    auto request = HttpRequest::Get(url);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find(url), std::string::npos) << request->Error();
}

TEST(HttpRequest, StalledTransferTimesOut) {
    LoopbackServer server;
    HttpRequest::Options options;
    // Far below the 30 seconds PollUntilDone allows, so the request's own limit ends the wait and
    // its message can be checked.
    options.Timeout = std::chrono::milliseconds(300);
    auto request = HttpRequest::Get(server.Url("/stall"), options);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST(HttpRequest, DestroyingARunningRequestStopsTheTransfer) {
    LoopbackServer server;
    auto request = HttpRequest::Get(server.Url("/stall"));
    // Waits until the server holds the connection, so the request is destroyed in mid-transfer and
    // not before it has connected.
    ASSERT_TRUE(server.WaitForStalledClient());
    EXPECT_FALSE(request->IsDone());
    request.reset();  // must return without waiting for the 10 s time-out
    // The server seeing its client leave shows that the connection was really dropped, not left
    // running behind the destroyed object.
    EXPECT_TRUE(server.WaitForStalledClientToLeave());
}

}  // namespace

namespace {

TEST(HttpRequest, PostSendsItsBodyWithItsContentType) {
    LoopbackServer server;
    server.Respond("/batch/", 200, "{\"status\":1}");
    // 10 + 5000 + 2 characters make a body of 5012 bytes.
    const std::string body = "{\"batch\":[" + std::string(5000, ' ') + "]}";  // past 1 KiB
    auto request = HttpRequest::Post(server.Url("/batch/"), body, "application/json");
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "{\"status\":1}");
    const auto received = server.ReceivedFor("/batch/");
    // Exactly one request must arrive, so a body sent twice would fail here.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Method, "POST");
    EXPECT_EQ(received[0].Body, body);
    EXPECT_NE(received[0].Head.find("Content-Type: application/json\r\n"), std::string::npos);
    // HTTP clients may announce a larger body with an Expect header and wait for an interim reply
    // before sending it. This one must send the body straight away.
    EXPECT_EQ(received[0].Head.find("Expect:"), std::string::npos);
}

TEST(HttpRequest, PostFollowsNoRedirectAndKeepsTheUrlRules) {
    LoopbackServer server;
    auto redirected = HttpRequest::Post(server.Url("/redirect"), "{}", "application/json");
    ASSERT_TRUE(PollUntilDone(*redirected));
    EXPECT_FALSE(redirected->Succeeded());
    // For a POST the redirect is an ordinary failing status, so the message carries 302 and not
    // the https rule that a GET reports.
    EXPECT_EQ(redirected->Error(), "POST " + server.Url("/redirect") + ": HTTP status 302");
    // No request at /ok shows that the client stopped at the redirect and did not send the body
    // on.
    EXPECT_EQ(server.Requests("/ok"), 0);

    auto refused = HttpRequest::Post("http://example.com/batch/", "{}", "application/json");
    // Done without polling: a POST is checked against the same URL rules as a GET, before it
    // connects.
    EXPECT_TRUE(refused->IsDone());
    EXPECT_NE(refused->Error().find("POST http://example.com/batch/: refused"), std::string::npos)
        << refused->Error();
}

}  // namespace
