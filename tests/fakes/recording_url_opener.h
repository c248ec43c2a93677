#pragma once
// Records every address it is asked to open, refused or not, and answers as told.
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace fakes {

class RecordingUrlOpener : public platform::IUrlOpener {
public:
    bool Open(const std::string& url) override {
        mOpened.push_back(url);
        return mAnswer;
    }
    void AnswerWith(bool answer) { mAnswer = answer; }
    const std::vector<std::string>& opened() const { return mOpened; }

private:
    bool mAnswer = true;
    std::vector<std::string> mOpened;
};

}  // namespace fakes
