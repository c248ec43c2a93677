#pragma once
// The consent dialog: personalised or non-personalised ads, and a link to the privacy policy.
// It fits above the bottom banner as the privacy dialog does.
#include "privacy/privacy_dialog.h"

class PrivacyPolicyDialog : public PrivacyDialog {
    ENGINE_COMPONENT(PrivacyPolicyDialog)
public:
    // Once consent was given, the back key may close it.
    void Show() override;
    // However it closes, the bottom banner is asked for; then it is hidden and destroyed.
    void Hide() override;

    void PersonalizedAds();
    void NonPersonalizedAds();
    // The dialog stays open.
    void ShowPrivacyPolicy();
};
