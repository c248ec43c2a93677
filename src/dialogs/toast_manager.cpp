/*
 * Queues toasts and shows the front one. Show makes a hidden copy of the template and appends it;
 * ShowMessage starts the front toast, whose completion callback reaches OnFadedOut, which removes
 * it and starts the next. mIsVisible is set while a toast runs, so a new request then just waits.
 */
#include "dialogs/toast_manager.h"

#include <algorithm>

#include "app/app_trace.h"

void ToastManager::Show(const std::string& text, float duration) {
    // Compares with the newest entry alone: A, A queues one toast, but A, B, A queues three.
    if (!mMessages.empty() && mMessages.back().text == text) return;
    engine::Object* copy = engine::Instantiate(toastTemplate.get(), object());
    ToastMessage* toast = copy ? copy->GetComponent<ToastMessage>() : nullptr;
    if (!toast) {
        engine::Engine::Warn("ToastManager: the toast template has no ToastMessage");
        if (copy) engine::Destroy(copy);
        return;
    }
    // Waiting toasts stay hidden and fully transparent until their turn.
    copy->SetActive(false);
    if (toast->canvasGroup) toast->canvasGroup->alpha = 0;
    toast->duration = duration;
    if (engine::TextLabel* label = toast->message.get()) label->text = text;
    mMessages.push_back({toast, text});
    if (!mIsVisible) ShowMessage();
}

void ToastManager::ShowMessage() {
    ToastMessage* toast = mMessages.front().toast.get();
    if (!toast) {  // destroyed behind our back: skip it
        mMessages.erase(mMessages.begin());
        if (!mMessages.empty()) ShowMessage();
        return;
    }
    mIsVisible = true;
    if (AppTraceSink* trace = AppTraceSink::installed()) trace->OnToast(mMessages.front().text);
    const engine::Ref<ToastManager> self(this);
    toast->Show([self](ToastMessage* done) {
        if (ToastManager* m = self.get()) m->OnFadedOut(done);
    });
}

void ToastManager::OnFadedOut(ToastMessage* toast) {
    const engine::Ref<ToastMessage> done(toast);
    // Erased before ShowMessage runs, which takes whatever is at the front as the next toast.
    std::erase_if(mMessages, [&](const Entry& e) { return e.toast == done; });
    engine::Destroy(toast->object());
    mIsVisible = false;
    if (!mMessages.empty()) ShowMessage();
}
