/*
 * Stores the player's ad choice through PrivacyConsent and then closes the dialog, asking for the
 * banner on the way out.
 */
#include "privacy/privacy_policy_dialog.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "privacy/privacy_consent.h"

void PrivacyPolicyDialog::Show() {
    PrivacyDialog::Show();
    if (PrivacyConsent::isPrivacyConsentGiven()) ignoreBackPressed = false;
}

void PrivacyPolicyDialog::Hide() {
    // With no object left, neither the banner request nor the base hide runs.
    if (!object()) return;
    if (AdsManager* ads = GameManager::ads.get()) ads->ShowBanner();
    PrivacyDialog::Hide();
}

void PrivacyPolicyDialog::PersonalizedAds() {
    PrivacyConsent::PrivacyConsentGiven(true);
    Hide();
}

void PrivacyPolicyDialog::NonPersonalizedAds() {
    PrivacyConsent::PrivacyConsentGiven(false);
    Hide();
}

void PrivacyPolicyDialog::ShowPrivacyPolicy() { PrivacyConsent::ShowPrivacyPolicy(); }
