#include "services/curl_http_client.h"

#include <curl/curl.h>

#include <iostream>
#include <mutex>
#include <utility>

namespace services {

namespace {

constexpr int IDLE_POLL_MS = 10000;  // curl_multi_wakeup cuts this short

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::shared_ptr<CurlHttpRequest> request;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

}  // namespace

void CurlHttpRequest::Finish(bool networkError, long code, std::string error) {
    mNetworkError = networkError;
    mHttpError = !networkError && code >= 400;
    mCode = code;
    mError = std::move(error);
    {
        std::lock_guard<std::mutex> lock(mWaitLock);
        mDone.store(true, std::memory_order_release);
    }
    mWaitCv.notify_all();
}

void CurlHttpRequest::Wait() const {
    std::unique_lock<std::mutex> lock(mWaitLock);
    mWaitCv.wait(lock, [&] { return isDone(); });
}

CurlHttpClient::CurlHttpClient(Options options) : mOptions(std::move(options)) {
    GlobalInit();
    mMulti = curl_multi_init();
    if (!mMulti) std::cerr << "http: curl could not start; every request will fail\n";
    mThread = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStop = true;
    }
    if (mMulti) curl_multi_wakeup(static_cast<CURLM*>(mMulti));
    mThread.join();
    if (mMulti) curl_multi_cleanup(static_cast<CURLM*>(mMulti));
}

std::shared_ptr<platform::IHttpRequest> CurlHttpClient::Get(const std::string& url) {
    auto request = std::make_shared<CurlHttpRequest>(url);
    bool accepted = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (!mStop && mMulti) {
            mPending.push_back(request);
            accepted = true;
        }
    }
    if (accepted) {
        curl_multi_wakeup(static_cast<CURLM*>(mMulti));
    } else {
        request->Finish(true, 0, "the HTTP client is not running");
    }
    return request;
}

void CurlHttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(mMulti);
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<std::shared_ptr<CurlHttpRequest>> incoming;
    for (;;) {
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mLock);
            stop = mStop;
            incoming.swap(mPending);
        }
        if (stop || !multi) {
            for (auto& r : incoming) r->Finish(true, 0, "cancelled: the HTTP client was closed");
            for (auto& t : active) {
                curl_multi_remove_handle(multi, t->easy);
                curl_easy_cleanup(t->easy);
                t->request->Finish(true, 0, "cancelled: the HTTP client was closed");
            }
            return;
        }
        for (auto& request : incoming) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->easy = curl_easy_init();
            if (!t->easy) {
                t->request->Finish(true, 0, "curl could not make a transfer");
                continue;
            }
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!mOptions.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, mOptions.caFile.c_str());
            curl_easy_setopt(e, CURLOPT_USERAGENT, "Blockfall");
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Discard);  // nothing is read from the answer
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (curl_multi_add_handle(multi, e) != CURLM_OK) {
                curl_easy_cleanup(e);
                t->request->Finish(true, 0, "curl could not start the transfer");
                continue;
            }
            active.push_back(std::move(t));
        }
        incoming.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            Transfer* t = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            long code = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
            const CURLcode result = msg->data.result;
            std::string error;
            if (result != CURLE_OK) error = t->error[0] ? t->error : curl_easy_strerror(result);
            // A finished transfer without a status line (no HTTP at all) counts as a network error.
            const bool networkError = result != CURLE_OK || code == 0;
            if (networkError && error.empty()) error = "no HTTP answer";
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            t->request->Finish(networkError, code, std::move(error));
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() == t) {
                    active.erase(it);
                    break;
                }
            }
        }
        curl_multi_poll(multi, nullptr, 0, IDLE_POLL_MS, nullptr);
    }
}

}  // namespace services
