// The libcurl client against a small HTTP server on 127.0.0.1 inside the test: never the internet.
#include "services/curl_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers every request with one fixed status line, no body; records the request lines.
class LocalHttpServer {
public:
    explicit LocalHttpServer(int status, std::string reason) : mStatus(status), mReason(std::move(reason)) {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname then tells which one it was.
        addr.sin_port = 0;
        if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 8) != 0) {
            ADD_FAILURE() << "could not listen on 127.0.0.1";
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        // Started last, once the socket listens and the port is known. If listening failed, no
        // thread exists, which is why the destructor asks joinable first.
        mThread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        ::shutdown(mListen, SHUT_RDWR);  // wakes the accept
        // Joined before the socket is closed, so that Serve cannot use a descriptor that is
        // already gone.
        if (mThread.joinable()) mThread.join();
        ::close(mListen);
    }
    std::string Url(const std::string& path = "/generate_204") const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    // Returns a copy made under the lock, because the server thread may be adding to the list.
    std::vector<std::string> requestLines() {
        std::lock_guard<std::mutex> lock(mLock);
        return mRequestLines;
    }

private:
    // Handles one connection at a time, on the server's own thread, until accept fails after the
    // shutdown in the destructor.
    void Serve() {
        for (;;) {
            const int client = ::accept(mListen, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buf[1024];
            // A request may arrive in several pieces, so it reads on until the blank line that
            // ends the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
                // A TLS hello has no such blank line, and without this check both sides would wait
                // for each other.
                if (!std::isupper(static_cast<unsigned char>(request[0]))) break;  // not HTTP (a TLS hello): answer anyway
            }
            {
                std::lock_guard<std::mutex> lock(mLock);
                // Recorded before the answer goes out, so a client that has its answer finds the
                // line already in the list. With no line end in the request, the whole text is
                // kept.
                mRequestLines.push_back(request.substr(0, request.find("\r\n")));
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(mStatus) + " " + mReason +
                                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int mStatus;
    std::string mReason;
    int mListen = -1;
    int mPort = 0;
    std::thread mThread;
    std::mutex mLock;
    std::vector<std::string> mRequestLines;
};

// A port nobody listens on: bound for a moment to learn a free one, then closed.
int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

// Wait and errorText are reached through the concrete class. If a request were of another type,
// the cast would throw std::bad_cast and fail the test.
const services::CurlHttpRequest& AsCurl(const std::shared_ptr<platform::IHttpRequest>& r) {
    return dynamic_cast<const services::CurlHttpRequest&>(*r);
}

TEST(CurlHttpClient, StatusDecidesBetweenSuccessAndHttpError) {
    struct Case {
        int status;
        const char* reason;
        bool httpError;
    };
    services::CurlHttpClient client;
    for (const Case c : {Case{200, "OK", false}, Case{204, "No Content", false}, Case{404, "Not Found", true},
                         Case{503, "Service Unavailable", true}}) {
        // A new server for each case, so its request lines hold this case's request alone.
        LocalHttpServer server(c.status, c.reason);
        auto request = client.Get(server.Url());
        AsCurl(request).Wait();
        EXPECT_TRUE(request->isDone());
        // Any answer from the server, even 503, means the network worked; the two kinds of error
        // exclude each other.
        EXPECT_FALSE(request->isNetworkError()) << c.status << " " << AsCurl(request).errorText();
        EXPECT_EQ(request->isHttpError(), c.httpError) << c.status;
        EXPECT_EQ(request->responseCode(), c.status);
        // Exactly one line: the client asked once and did not try again after an error status.
        EXPECT_EQ(server.requestLines(), (std::vector<std::string>{"GET /generate_204 HTTP/1.1"}));
    }
}

TEST(CurlHttpClient, NetworkErrors) {
    services::CurlHttpClient client;
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    LocalHttpServer plain(200, "OK");
    // Cuts the http prefix off the server's address to keep only port and slash, so a port of
    // 40001 gives "40001/" behind the https prefix.
    const std::string tlsToPlain = "https://127.0.0.1:" + plain.Url("/").substr(std::string("http://127.0.0.1:").size());
    // Four ways to fail without an HTTP status: a refused connection, a TLS handshake with a
    // server that speaks plain HTTP, a scheme other than HTTP, and text that is no URL.
    for (const std::string& url : {closed, tlsToPlain, std::string("ftp://127.0.0.1/"), std::string("not a url")}) {
        auto request = client.Get(url);
        AsCurl(request).Wait();
        EXPECT_TRUE(request->isNetworkError()) << url;
        EXPECT_FALSE(request->isHttpError()) << url;
        EXPECT_FALSE(AsCurl(request).errorText().empty()) << url;
    }
}

// The library is opened at the first request that can reach a host: a name that does not
// resolve fails without it, and a library that cannot be opened fails requests cleanly.
TEST(CurlHttpClient, WithoutItsLibraryRequestsFailAsNetworkErrors) {
    services::CurlHttpClient::Options options;
    // A name that no library has, so opening it fails on any machine.
    options.library = "libcurl-that-is-not-there.so.0";
    services::CurlHttpClient client(options);
    LocalHttpServer server(200, "OK");
    struct Case {
        std::string url;
        std::string errorStart;
    };
    // .invalid never resolves; the local server would answer if curl were there.
    for (const Case& c : {Case{"http://no-such-host.invalid/", "Could not resolve host: no-such-host.invalid"},
                          Case{server.Url(), "could not open libcurl-that-is-not-there.so.0"},
                          Case{server.Url(), "could not open libcurl-that-is-not-there.so.0"}}) {
        auto request = client.Get(c.url);
        AsCurl(request).Wait();
        EXPECT_TRUE(request->isNetworkError()) << c.url;
        EXPECT_FALSE(request->isHttpError()) << c.url;
        // rfind from position 0 matches only at the start, so the text may go on with details
        // after the expected words. The server's address is tried twice because a later request
        // must report the failed opening just like the first.
        EXPECT_EQ(AsCurl(request).errorText().rfind(c.errorStart, 0), 0u) << c.url << ": " << AsCurl(request).errorText();
    }
    // The server was running all along, so an empty list shows that the failed requests sent
    // nothing.
    EXPECT_TRUE(server.requestLines().empty());
}

TEST(CurlHttpClient, AClientThatNeverAsksStartsNothing) {
    services::CurlHttpClient client;  // no worker, no library: going away must not wait or crash
}

TEST(CurlHttpClient, AFrameOnlyPollsAndSeveralRequestsRunAtOnce) {
    services::CurlHttpClient client;
    LocalHttpServer ok(200, "OK");
    LocalHttpServer down(503, "Service Unavailable");
    std::vector<std::shared_ptr<platform::IHttpRequest>> requests;
    // The two servers alternate, so odd places in the list hold the requests answered with 503.
    // The last loop relies on this order.
    for (int i = 0; i < 3; ++i) {
        requests.push_back(client.Get(ok.Url()));
        requests.push_back(client.Get(down.Url()));
    }
    for (const auto& r : requests) {
        (void)r->isDone();  // a poll returns at once whatever the state
        AsCurl(r).Wait();
    }
    for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i]->isHttpError(), i % 2 == 1) << i;
}

TEST(CurlHttpClient, RequestsStillRunningWhenTheClientGoesEndAsNetworkErrors) {
    // A server that accepts but never answers keeps the request open.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing here calls accept; the system completes the connection in the listen queue, and the
    // request then waits for an answer.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // Declared outside the block so that the request outlives its client.
    std::shared_ptr<platform::IHttpRequest> request;
    {
        services::CurlHttpClient client;
        request = client.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    }
    // There is no Wait before this: the client's destructor has to bring the open request to an
    // end before it returns.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    ::close(listener);
}

}  // namespace
