#pragma once
#include <memory>
#include <string>

namespace platform {

// One request in flight; polled from the main thread each frame.
class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual bool isDone() const = 0;
    virtual bool isNetworkError() const = 0;
    virtual bool isHttpError() const = 0;
    virtual long responseCode() const = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual std::shared_ptr<IHttpRequest> Get(const std::string& url) = 0;
};

}  // namespace platform
