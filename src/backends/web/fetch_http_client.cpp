/*
 * Starts GETs through bf_fetch and matches answers to requests by id: Get files the request in
 * mPending, bf_fetch_done passes the outcome to Done, and the action Done posts fills the request
 * in. Only weak pointers are held here, so an answer for a request its caller has dropped changes
 * nothing.
 */
#include "backends/web/fetch_http_client.h"

#include <emscripten/emscripten.h>

#include "backends/web/web_js.h"

namespace backends::web {

struct FetchHttpClient::Request final : platform::IHttpRequest {
    bool done = false, networkError = false;
    long status = 0;
    bool isDone() const override { return done; }
    bool isNetworkError() const override { return networkError; }
    // A page may not read another site's status (an opaque answer): it came, so it is no error.
    bool isHttpError() const override { return status >= 400; }
    long responseCode() const override { return status; }
};

FetchHttpClient::FetchHttpClient(Post post) : mPost(post) { sCurrent = this; }

FetchHttpClient::~FetchHttpClient() {
    if (sCurrent == this) sCurrent = nullptr;
}

std::shared_ptr<platform::IHttpRequest> FetchHttpClient::Get(const std::string& url) {
    auto request = std::make_shared<Request>();
    const int id = mNextId++;
    // Filed before bf_fetch, so Done finds the id however early the answer comes.
    mPending.emplace(id, request);
    bf_fetch(id, url.c_str());
    return request;
}

void FetchHttpClient::Done(int id, int status, bool networkError) {
    const auto it = mPending.find(id);
    if (it == mPending.end()) return;
    std::weak_ptr<Request> weak = it->second;
    // A second answer for the same id finds nothing and is ignored.
    mPending.erase(it);
    mPost([weak, status, networkError] {
        if (const std::shared_ptr<Request> r = weak.lock()) {
            r->status = status;
            r->networkError = networkError;
            r->done = true;
        }
    });
}

}  // namespace backends::web

extern "C" EMSCRIPTEN_KEEPALIVE void bf_fetch_done(int id, int status, int networkError) {
    // Null once the current client is destroyed; a late answer is then dropped.
    if (backends::web::FetchHttpClient* client = backends::web::FetchHttpClient::current())
        client->Done(id, status, networkError != 0);
}
