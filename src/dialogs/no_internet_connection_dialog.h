#pragma once
// Says there is no connection and offers to test it again. Made from its template for one
// showing; it destroys itself when closed.
#include "dialogs/dialog_window.h"
#include "engine/button.h"
#include "engine/text_label.h"

class NoInternetConnectionDialog : public DialogWindow {
    ENGINE_COMPONENT(NoInternetConnectionDialog)
public:
    static constexpr const char* NO_CONNECTION_TEXT = "No internet connection";
    static constexpr const char* TESTING_TEXT = "Testing internet connection...";
    static constexpr const char* SUCCESS_TEXT = "Connection successful";

    // Set in the template.
    engine::Ref<engine::TextLabel> title;
    engine::Ref<engine::Object> noInternetObject;
    engine::Ref<engine::Object> internetCheckImage;
    engine::Ref<engine::Object> spinnerImage;
    engine::Ref<engine::Object> internetSuccessImage;
    engine::Ref<engine::Button> retryBtn;

    void Show() override;
    void Hide() override;
    void RetryConnection();

    ENGINE_REFS(title, noInternetObject, internetCheckImage, spinnerImage, internetSuccessImage, retryBtn)

private:
    void SetNoInternetConnection();
    void SetTesting();
    void SetSuccess();
};
