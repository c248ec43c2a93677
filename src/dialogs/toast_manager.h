#pragma once
// Short texts near the bottom of the screen, one at a time in the order asked for. A request
// that repeats the text of the last one still waiting or showing is dropped.
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/toast_message.h"
#include "engine/engine.h"

class ToastManager : public engine::Component {
    ENGINE_COMPONENT(ToastManager)
public:
    // The long one is the shorter: that is how the two have always been.
    static constexpr float DURATION_SHORT = 3.5f;
    static constexpr float DURATION_LONG = 2.0f;

    engine::Ref<engine::Object> toastTemplate;

    bool isVisible() const { return mIsVisible; }
    void Show(const std::string& text, float duration);

    // For tests: the toasts queued, the one on screen first.
    std::size_t queued() const { return mMessages.size(); }
    ToastMessage* front() const { return mMessages.empty() ? nullptr : mMessages.front().toast.get(); }

    ENGINE_REFS(toastTemplate)

private:
    struct Entry {
        engine::Ref<ToastMessage> toast;
        std::string text;
    };
    void ShowMessage();
    void OnFadedOut(ToastMessage* toast);

    bool mIsVisible = false;
    std::vector<Entry> mMessages;
};
