#pragma once
// HTTP GET on libcurl. One worker thread drives every transfer through a multi handle; the
// game polls each request's isDone() from its frame, which never waits for the network.
// libcurl and its TLS stack (some 7 MB of library pages) are opened at the first request that
// can reach a host, not linked: an offline start never loads them.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"

namespace services {

class CurlHttpRequest final : public platform::IHttpRequest {
public:
    explicit CurlHttpRequest(std::string url) : mUrl(std::move(url)) {}
    bool isDone() const override { return mDone.load(std::memory_order_acquire); }
    // The three below are meaningful once isDone().
    bool isNetworkError() const override { return isDone() && mNetworkError; }
    bool isHttpError() const override { return isDone() && mHttpError; }
    long responseCode() const override { return isDone() ? mCode : 0; }
    // curl's words for a network error; empty otherwise.
    std::string errorText() const { return isDone() ? mError : std::string(); }
    const std::string& url() const { return mUrl; }

    // Blocks until the request has finished: for tools and tests, never for a frame.
    void Wait() const;

private:
    friend class CurlHttpClient;
    void Finish(bool networkError, long code, std::string error);

    const std::string mUrl;
    bool mNetworkError = false;
    bool mHttpError = false;
    long mCode = 0;
    std::string mError;
    std::atomic<bool> mDone{false};
    mutable std::mutex mWaitLock;
    mutable std::condition_variable mWaitCv;
};

class CurlHttpClient final : public platform::IHttpClient {
public:
    struct Options {
        // Extra certificate authorities to trust, as a PEM file; empty: the system's only.
        std::string caFile;
        // The library opened at the first request; one that cannot be opened fails requests as
        // network errors.
        std::string library = "libcurl.so.4";
    };
    CurlHttpClient() : CurlHttpClient(Options{}) {}
    explicit CurlHttpClient(Options options);
    // Requests still running end as network errors.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // http and https only; the peer's certificate and host name are verified.
    std::shared_ptr<platform::IHttpRequest> Get(const std::string& url) override;

private:
    void Run();
    void Drive(const struct CurlApi& api, void* multi, std::vector<std::shared_ptr<CurlHttpRequest>> incoming);

    const Options mOptions;
    const struct CurlApi* mApi = nullptr;  // set with mMulti once the library is open
    void* mMulti = nullptr;                // CURLM*, kept out of the header; guarded by mLock
    std::mutex mLock;
    std::condition_variable mWake;  // wakes the worker before the library is open
    std::vector<std::shared_ptr<CurlHttpRequest>> mPending;
    bool mStop = false;
    bool mBroken = false;  // the library could not be opened: every request fails at once
    std::string mBrokenText;
    std::thread mThread;
};

}  // namespace services
