#pragma once
// HTTP GET through the browser's fetch. The answer arrives on the page's event loop, between
// frames; it reaches the request through the post the launcher gives (the app's main-thread
// executor), so the game sees a request finish at the same point of a frame.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/http.h"

namespace backends::web {

class FetchHttpClient final : public platform::IHttpClient {
public:
    // Runs an action at the game's next update.
    using Post = void (*)(std::function<void()> action);
    explicit FetchHttpClient(Post post);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<platform::IHttpRequest> Get(const std::string& url) override;

    // From the page: request `id` ended with `status` (0: the page could not read it).
    void Done(int id, int status, bool networkError);
    static FetchHttpClient* current() { return sCurrent; }

private:
    struct Request;
    static inline FetchHttpClient* sCurrent = nullptr;
    Post mPost;
    int mNextId = 1;
    std::map<int, std::weak_ptr<Request>> mPending;
};

}  // namespace backends::web
