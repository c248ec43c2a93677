#include "privacy/privacy_consent.h"

#include <optional>
#include <string>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/link_opener.h"
#include "app/prefs.h"
#include "dialogs/dialog_manager.h"
#include "platform/clock.h"

namespace {

std::optional<std::string> Now() {
    if (const platform::IClock* clock = AppServices::current().clock) return std::to_string(clock->NowFileTime());
    return std::nullopt;
}

// Without a clock the moment is unknown, and no made-up one is stored.
void Stamp(const char* key) {
    if (auto now = Now()) Prefs::Save(key, *now);
}

void TraceStored(const char* key, bool value) {
    if (PrivacyTraceSink* sink = PrivacyTraceSink::installed()) sink->OnPrivacyStored(key, value ? "1" : "0");
}

void OpenTemplate(engine::Ref<engine::Object> DialogManager::*which) {
    DialogManager* dm = GameManager::dialogManager.get();
    if (!dm) return;
    if (const engine::Object* tmpl = (dm->*which).get()) dm->CreateAndShowDialog(tmpl);
}

}  // namespace

bool PrivacyConsent::isFirstGameStart() { return Prefs::Load(FIRST_GAME_START, FIRST_GAME_START_DEFAULT); }
bool PrivacyConsent::isEuUser() { return Prefs::Load(EU_USER, EU_USER_DEFAULT); }
bool PrivacyConsent::isPersonalizedAds() { return Prefs::Load(PERSONALIZED_ADS, PERSONALIZED_ADS_DEFAULT); }

bool PrivacyConsent::isPrivacyConsentGiven() {
    const std::optional<std::string> at = Prefs::Load(PRIVACY_CONSENT_GIVEN_AT, std::optional<std::string>{});
    return at && !at->empty();
}

void PrivacyConsent::SetFirstGameStart(bool value) {
    Prefs::Save(FIRST_GAME_START, value);
    Stamp(FIRST_GAME_START_AT);
    TraceStored(FIRST_GAME_START, value);
}

void PrivacyConsent::SetEuUser(bool value) {
    Prefs::Save(EU_USER, value);
    Stamp(EU_USER_CONFIRMED_AT);
    TraceStored(EU_USER, value);
    Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_EU_USER, Analytics::LowerCaseText(value));
}

void PrivacyConsent::SetPersonalizedAds(bool value) {
    Prefs::Save(PERSONALIZED_ADS, value);
    TraceStored(PERSONALIZED_ADS, value);
    const std::string_view answer = value ? Analytics::PRIVACY_PERSONALIZED_ADS : Analytics::PRIVACY_NON_PERSONALIZED_ADS;
    if (!isPrivacyConsentGiven()) {
        // The consent must read as given even without a clock, or the question would come
        // back at every start: a zero time stands in for the unknown moment.
        Prefs::Save(PRIVACY_CONSENT_GIVEN_AT, Now().value_or("0"));
        Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_CONSENT_GIVEN, answer);
    } else {
        Stamp(PRIVACY_CONSENT_UPDATED_AT);
        Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_CONSENT_UPDATE, answer);
    }
}

void PrivacyConsent::PrivacySetEuUser(bool euUser) {
    SetFirstGameStart(false);
    SetEuUser(euUser);
    if (euUser) OpenTemplate(&DialogManager::privacyPolicyConsentDialogTemplate);
}

void PrivacyConsent::PrivacyConsentGiven(bool personalizedAds) { SetPersonalizedAds(personalizedAds); }

void PrivacyConsent::ShowStartDialog() {
    if (isFirstGameStart())
        OpenTemplate(&DialogManager::euUserDialogTemplate);
    else if (isEuUser() && !isPrivacyConsentGiven())
        OpenTemplate(&DialogManager::privacyPolicyDialogTemplate);
}

void PrivacyConsent::ShowConsentDialog() { OpenTemplate(&DialogManager::privacyPolicyConsentDialogTemplate); }

void PrivacyConsent::ShowPrivacyPolicy() {
    // Reported before the attempt: whether the browser opens is not ours to know.
    Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_OPEN_URL, "");
    LinkOpener::Open(PRIVACY_POLICY_URL);
}
