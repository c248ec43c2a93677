#pragma once
// HTTP with scripted answers. Each Get takes the next scripted result; with none scripted
// the request stays open until the test finishes it, so late answers can be tested.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace fakes {

class FakeHttpClient : public platform::IHttpClient {
public:
    struct Result {
        bool networkError = false;
        long code = 200;
        static Result Ok(long code = 200) { return {false, code}; }
        static Result HttpError(long code = 503) { return {false, code}; }
        static Result NetworkError() { return {true, 0}; }
    };

    class Request : public platform::IHttpRequest {
    public:
        bool isDone() const override { return mDone; }
        bool isNetworkError() const override { return mDone && mResult.networkError; }
        bool isHttpError() const override { return mDone && !mResult.networkError && mResult.code >= 400; }
        long responseCode() const override { return mDone ? mResult.code : 0; }
        void Finish(Result r) {
            mResult = r;
            mDone = true;
        }

    private:
        bool mDone = false;
        Result mResult;
    };

    void Script(Result r) { mScript.push_back(r); }

    std::shared_ptr<platform::IHttpRequest> Get(const std::string& url) override {
        auto request = std::make_shared<Request>();
        mUrls.push_back(url);
        mRequests.push_back(request);
        if (!mScript.empty()) {
            request->Finish(mScript.front());
            mScript.pop_front();
        }
        return request;
    }

    // Finishes the oldest request still open; false when none is.
    bool FinishNext(Result r) {
        for (auto& request : mRequests) {
            if (!request->isDone()) {
                request->Finish(r);
                return true;
            }
        }
        return false;
    }

    const std::vector<std::string>& urls() const { return mUrls; }
    const std::vector<std::shared_ptr<Request>>& requests() const { return mRequests; }

private:
    std::deque<Result> mScript;
    std::vector<std::string> mUrls;
    std::vector<std::shared_ptr<Request>> mRequests;
};

}  // namespace fakes
