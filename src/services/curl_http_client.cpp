/*
 * Runs HTTP GETs on a worker thread that the first accepted request starts, and reports each
 * outcome through a request object shared with the caller. Get queues under mLock and wakes the
 * worker; Run fails requests whose host does not resolve, opens libcurl for the first one that may
 * succeed, then hands over to Drive, which starts transfers, collects results and sleeps until the
 * client stops. The worker sleeps on mWake before the library is open and inside curl_multi_poll
 * afterwards, so a waker chooses by whether mMulti is set. Finish is the one place where results
 * are published.
 */
#include "services/curl_http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace services {

// The few libcurl entry points the client uses, looked up in the library opened at run time.
struct CurlApi {
    // decltype takes each exact prototype from curl's header without calling the function, so no
    // link-time reference to libcurl arises. easy_setopt stays variadic: number options must be
    // passed as long, hence the 1L below.
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_cleanup) multi_cleanup;
};

namespace {

constexpr int IDLE_POLL_MS = 10000;  // curl_multi_wakeup cuts this short

// Returning the full byte count tells curl the data was taken; a smaller number would abort the
// transfer with a write error. A block of size 1 and count 1400 returns 1400.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

template <typename F>
bool Find(void* lib, const char* name, F& fn) {
    // F is deduced from the field passed in, so the untyped symbol gets that field's signature. A
    // null result makes the && chain in OpenCurl stop at the first missing name.
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// Opened once per library name and kept for the process: OpenSSL under it cannot be unloaded.
// Null when the library or one of its entry points is missing; `why` then says what.
const CurlApi* OpenCurl(const std::string& library, std::string& why) {
    // Held through the whole opening, so a second client asking for the same library waits and
    // then gets the stored outcome instead of running the global start twice.
    static std::mutex lock;
    static std::map<std::string, std::pair<std::unique_ptr<CurlApi>, std::string>> opened;
    std::lock_guard<std::mutex> guard(lock);
    // A failure is stored as well: a later call finds the entry, skips the opening and returns the
    // same text. Map nodes do not move, and the struct is on the heap, so returned pointers stay
    // valid as entries are added.
    auto [it, fresh] = opened.try_emplace(library);
    if (fresh) {
        // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a transfer.
        // RTLD_LOCAL keeps the library's symbols from serving later lookups by other libraries.
        void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            // dlerror clears its message when read, so it is called once and the pointer kept.
            const char* e = dlerror();
            it->second.second = "could not open " + library + (e ? std::string(": ") + e : std::string());
        } else {
            auto api = std::make_unique<CurlApi>();
            const bool all = Find(lib, "curl_global_init", api->global_init) && Find(lib, "curl_easy_init", api->easy_init) &&
                             Find(lib, "curl_easy_setopt", api->easy_setopt) &&
                             Find(lib, "curl_easy_getinfo", api->easy_getinfo) &&
                             Find(lib, "curl_easy_cleanup", api->easy_cleanup) &&
                             Find(lib, "curl_easy_strerror", api->easy_strerror) &&
                             Find(lib, "curl_multi_init", api->multi_init) &&
                             Find(lib, "curl_multi_add_handle", api->multi_add_handle) &&
                             Find(lib, "curl_multi_remove_handle", api->multi_remove_handle) &&
                             Find(lib, "curl_multi_perform", api->multi_perform) &&
                             Find(lib, "curl_multi_info_read", api->multi_info_read) &&
                             Find(lib, "curl_multi_poll", api->multi_poll) &&
                             Find(lib, "curl_multi_wakeup", api->multi_wakeup) &&
                             Find(lib, "curl_multi_cleanup", api->multi_cleanup);
            if (!all) {
                it->second.second = library + " lacks an entry point the client needs";
                dlclose(lib);
            } else if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                it->second.second = library + " could not start";  // kept open: it may be half set up
            } else {
                // Stored after the global start succeeded, so a non-null result means the library
                // is ready for use.
                it->second.first = std::move(api);
            }
        }
    }
    why = it->second.second;
    return it->second.first.get();
}

// A variable that is set but empty counts as unset. A hit does no more than skip the early name
// check; whether a proxy applies to a given address is still curl's decision.
bool ProxyConfigured() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// The host of a plain http(s) address, for the name check before the library is opened; empty
// for anything else (user info, odd forms), which is left to curl.
std::string HostOf(std::string_view url) {
    std::size_t start = 0;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            start = scheme.size();
            break;
        }
    }
    if (start == 0) return {};
    std::string_view authority = url.substr(start);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // A bracketed IPv6 address has colons of its own, so cutting at the first one would leave a
    // fragment.
    if (authority.empty() || authority.find('@') != authority.npos || authority.front() == '[') return {};
    return std::string(authority.substr(0, authority.find(':')));
}

// A name that does not resolve fails as curl would fail it, without loading curl and its TLS
// stack for an answer the system resolver gives: the usual case of a start without a network.
// Behind a proxy the proxy resolves, so nothing is decided here then.
bool Unresolvable(const std::string& url, std::string& error) {
    if (ProxyConfigured()) return false;
    const std::string host = HostOf(url);
    if (host.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (found) freeaddrinfo(found);
    // These codes are verdicts on the name. Success, or a failure such as lack of memory, returns
    // false and leaves the outcome to curl.
    if (rc != EAI_NONAME && rc != EAI_AGAIN && rc != EAI_FAIL && rc != EAI_NODATA) return false;
    error = "Could not resolve host: " + host;
    return true;
}

// Held through unique_ptr because curl keeps raw pointers to the error buffer and to the struct
// itself; they must not move when the list of active transfers grows.
struct Transfer {
    std::shared_ptr<CurlHttpRequest> request;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

}  // namespace

// The plain fields are written before mDone's release store, and the getters read them after
// isDone's acquire load, so a reader that sees true also sees the final values. A 404 from a
// completed transfer sets mHttpError; with a network error that flag stays false whatever the
// code.
void CurlHttpRequest::Finish(bool networkError, long code, std::string error) {
    mNetworkError = networkError;
    mHttpError = !networkError && code >= 400;
    mCode = code;
    mError = std::move(error);
    {
        // mDone is atomic, yet the store needs this lock: without it the store and the notify
        // could fall between a waiter's check and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mWaitLock);
        mDone.store(true, std::memory_order_release);
    }
    mWaitCv.notify_all();
}

// The predicate is tested before sleeping, so waiting on a finished request returns at once.
void CurlHttpRequest::Wait() const {
    std::unique_lock<std::mutex> lock(mWaitLock);
    mWaitCv.wait(lock, [&] { return isDone(); });
}

CurlHttpClient::CurlHttpClient(Options options) : mOptions(std::move(options)) {}

// Stopping has a fixed order: set mStop, wake the worker wherever it sleeps, join it, then free
// the multi handle it was using. If the library is still being opened, neither wake-up reaches a
// sleeper, but Drive reads mStop before doing anything else.
CurlHttpClient::~CurlHttpClient() {
    void* multi;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStop = true;
        multi = mMulti;
    }
    mWake.notify_all();
    if (multi) mApi->multi_wakeup(static_cast<CURLM*>(multi));
    if (mThread.joinable()) mThread.join();
    // Read again after the join, since the worker may have set it after the copy above was taken.
    // With the thread gone no lock is needed.
    if (mMulti) mApi->multi_cleanup(static_cast<CURLM*>(mMulti));
}

// The request returned may already be finished, when the client is stopping or the library failed
// to open.
std::shared_ptr<platform::IHttpRequest> CurlHttpClient::Get(const std::string& url) {
    auto request = std::make_shared<CurlHttpRequest>(url);
    void* multi = nullptr;
    std::string refused;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mStop) {
            refused = "the HTTP client is not running";
        } else if (mBroken) {
            refused = mBrokenText;
        } else {
            mPending.push_back(request);
            // Started under mLock, so two simultaneous first calls cannot both create the thread.
            if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
            multi = mMulti;
        }
    }
    if (!refused.empty()) {
        request->Finish(true, 0, std::move(refused));
    } else if (multi) {
        mApi->multi_wakeup(static_cast<CURLM*>(multi));
    } else {
        // No multi handle yet. If the worker is busy resolving or opening the library, nobody
        // hears this, but the request stays in mPending and is picked up on the worker's next
        // pass.
        mWake.notify_one();
    }
    return request;
}

void CurlHttpClient::Run() {
    // Until a request can reach a host, no library is open and the worker waits on mWake.
    std::vector<std::shared_ptr<CurlHttpRequest>> incoming;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mLock);
            mWake.wait(lock, [&] { return mStop || !mPending.empty(); });
            if (mStop) {
                for (auto& r : mPending) r->Finish(true, 0, "cancelled: the HTTP client was closed");
                mPending.clear();
                return;
            }
            // Leaves mPending empty, because a pass that loops back has removed all of incoming.
            // Name lookups then run without mLock, so a slow resolver does not hold up Get.
            incoming.swap(mPending);
        }
        std::erase_if(incoming, [](const std::shared_ptr<CurlHttpRequest>& r) {
            std::string error;
            if (!Unresolvable(r->url(), error)) return false;
            r->Finish(true, 0, std::move(error));
            return true;
        });
        // One request that may succeed is enough to go on. From here on names are left to curl;
        // Unresolvable is not called again.
        if (!incoming.empty()) break;
    }
    std::string why;
    const CurlApi* api = OpenCurl(mOptions.library, why);
    CURLM* multi = api ? api->multi_init() : nullptr;
    if (api && !multi) why = "curl could not start";
    {
        // Marking the client broken and draining mPending happen under one lock: a concurrent Get
        // is either drained and failed below, or sees mBroken and is refused. On success mApi and
        // mMulti appear together, so whoever reads a non-null mMulti under the lock may use mApi.
        std::lock_guard<std::mutex> lock(mLock);
        if (!multi) {
            std::cerr << "http: " << why << "; every request will fail\n";
            mBroken = true;
            mBrokenText = why;
            for (auto& r : mPending) incoming.push_back(std::move(r));
            mPending.clear();
        } else {
            mApi = api;
            mMulti = multi;
        }
    }
    if (!multi) {
        for (auto& r : incoming) r->Finish(true, 0, why);
        return;
    }
    Drive(*api, multi, std::move(incoming));
}

// Each round takes new requests, starts them, lets curl work, reports what ended and sleeps. It
// returns on mStop and leaves the multi handle to the destructor.
void CurlHttpClient::Drive(const CurlApi& api, void* multiHandle, std::vector<std::shared_ptr<CurlHttpRequest>> incoming) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mLock);
            stop = mStop;
            for (auto& r : mPending) incoming.push_back(std::move(r));
            mPending.clear();
        }
        if (stop) {
            for (auto& r : incoming) r->Finish(true, 0, "cancelled: the HTTP client was closed");
            for (auto& t : active) {
                // An easy handle leaves the multi handle before it is freed, here and on
                // completion below.
                api.multi_remove_handle(multi, t->easy);
                api.easy_cleanup(t->easy);
                t->request->Finish(true, 0, "cancelled: the HTTP client was closed");
            }
            return;
        }
        for (auto& request : incoming) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->easy = api.easy_init();
            if (!t->easy) {
                t->request->Finish(true, 0, "curl could not make a transfer");
                continue;
            }
            CURL* e = t->easy;
            api.easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
            api.easy_setopt(e, CURLOPT_HTTPGET, 1L);
            // Keeps curl from using signals for timeouts, which would affect the whole process
            // from a worker thread.
            api.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            api.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects have their own protocol list, so a server cannot send the client on to a
            // file or another scheme.
            api.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            api.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            // An eleventh redirect fails the transfer and is reported as a network error.
            api.easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
            api.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            api.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!mOptions.caFile.empty()) api.easy_setopt(e, CURLOPT_CAINFO, mOptions.caFile.c_str());
            api.easy_setopt(e, CURLOPT_USERAGENT, "Blockfall");
            api.easy_setopt(e, CURLOPT_WRITEFUNCTION, Discard);  // nothing is read from the answer
            api.easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            // The way back from a finished handle to its Transfer in the loop below.
            api.easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (api.multi_add_handle(multi, e) != CURLM_OK) {
                // The transfer is not in active yet, so no later step would free this handle.
                api.easy_cleanup(e);
                t->request->Finish(true, 0, "curl could not start the transfer");
                continue;
            }
            active.push_back(std::move(t));
        }
        incoming.clear();

        int running = 0;
        api.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = api.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            Transfer* t = nullptr;
            api.easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            long code = 0;
            api.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
            // Copied now, because msg is no longer valid once the handle is removed.
            const CURLcode result = msg->data.result;
            std::string error;
            // The buffer holds the more specific text, but curl may leave it empty; then the
            // general text for the code is used.
            if (result != CURLE_OK) error = t->error[0] ? t->error : api.easy_strerror(result);
            // A finished transfer without a status line (no HTTP at all) counts as a network error.
            const bool networkError = result != CURLE_OK || code == 0;
            if (networkError && error.empty()) error = "no HTTP answer";
            api.multi_remove_handle(multi, e);
            api.easy_cleanup(e);
            t->request->Finish(networkError, code, std::move(error));
            // Erased last: this destroys the error buffer the easy handle pointed to, and t must
            // not be used afterwards.
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() == t) {
                    active.erase(it);
                    break;
                }
            }
        }
        // Returns on socket activity, a curl timeout, a wake-up or the limit. A wake-up sent
        // before this call makes it return at once, so a request queued during the round is not
        // left waiting.
        api.multi_poll(multi, nullptr, 0, IDLE_POLL_MS, nullptr);
    }
}

}  // namespace services
