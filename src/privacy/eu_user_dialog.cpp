/*
 * Passes the player's answer to PrivacyConsent and then closes; both answers call Hide last, since
 * it destroys the object they run on.
 */
#include "privacy/eu_user_dialog.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "privacy/privacy_consent.h"

void EuUserDialog::Hide() {
    DialogWindow::Hide();
    if (engine::Object* obj = object()) engine::Destroy(obj);
}

void EuUserDialog::Yes() {
    PrivacyConsent::PrivacySetEuUser(true);
    Hide();
}

void EuUserDialog::No() {
    PrivacyConsent::PrivacySetEuUser(false);
    if (AdsManager* ads = GameManager::ads.get()) ads->ShowBanner();
    Hide();
}
