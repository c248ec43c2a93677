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

// Takes a pointer to member so that the template is read only once the manager is known to exist.
// Without a manager or a template, nothing opens.
void OpenTemplate(engine::Ref<engine::Object> DialogManager::*which) {
    DialogManager* dm = GameManager::dialogManager.get();
    if (!dm) return;
    if (const engine::Object* tmpl = (dm->*which).get()) dm->CreateAndShowDialog(tmpl);
}

bool Stored(const char* key) {
    const platform::ISettingsStore* s = Prefs::store();
    return s && s->HasKey(key);
}

// An answer is the int 1 or 0 and nothing else. A store drops a value it cannot hold (false,
// "0", 0.0, null in the file), so an answer missing where its time stamp stands was unreadable.
std::optional<bool> Answer(const char* key) {
    const int v = Prefs::Load(key, -1);
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
}

bool ConsentTimeStored() {
    const std::optional<std::string> at = Prefs::Load(PrivacyConsent::PRIVACY_CONSENT_GIVEN_AT, std::optional<std::string>{});
    return at && !at->empty();
}

// The EU question was answered once (a value, its time or a later consent answer is stored)
// but its answer cannot be read now. An answer simply absent reads as its default.
bool EuAnswerLost() {
    if (Answer(PrivacyConsent::EU_USER)) return false;
    return Stored(PrivacyConsent::EU_USER) || Stored(PrivacyConsent::EU_USER_CONFIRMED_AT) ||
           Stored(PrivacyConsent::PERSONALIZED_ADS) || ConsentTimeStored();
}

}  // namespace

// Privacy fails closed: an answer that cannot be read is no answer, and never consent.
// Until an unreadable EU answer is given again the player counts as in the EU.
bool PrivacyConsent::isFirstGameStart() {
    return Prefs::Load(FIRST_GAME_START, FIRST_GAME_START_DEFAULT) || EuAnswerLost();
}

bool PrivacyConsent::isEuUser() {
    if (const std::optional<bool> eu = Answer(EU_USER)) return *eu;
    return EuAnswerLost() || EU_USER_DEFAULT;
}

bool PrivacyConsent::isPersonalizedAds() {
    if (const std::optional<bool> personalized = Answer(PERSONALIZED_ADS)) return *personalized;
    // Absent before any choice: the default. Anything else is an answer lost.
    if (Stored(PERSONALIZED_ADS) || ConsentTimeStored() || EuAnswerLost()) return false;
    return PERSONALIZED_ADS_DEFAULT;
}

bool PrivacyConsent::isPrivacyConsentGiven() { return ConsentTimeStored() && Answer(PERSONALIZED_ADS).has_value(); }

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
    // Asked before the answer is stored: a consent time beside an answer that could not be
    // read was no consent, and this answer is the first.
    const bool first = !isPrivacyConsentGiven();
    Prefs::Save(PERSONALIZED_ADS, value);
    TraceStored(PERSONALIZED_ADS, value);
    const std::string_view answer = value ? Analytics::PRIVACY_PERSONALIZED_ADS : Analytics::PRIVACY_NON_PERSONALIZED_ADS;
    if (first) {
        // The consent must read as given even without a clock, or the question would come
        // back at every start: a zero time stands in for the unknown moment.
        Prefs::Save(PRIVACY_CONSENT_GIVEN_AT, Now().value_or("0"));
        Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_CONSENT_GIVEN, answer);
    } else {
        Stamp(PRIVACY_CONSENT_UPDATED_AT);
        Analytics::CustomEvent(Analytics::EVENT_PRIVACY, Analytics::PRIVACY_CONSENT_UPDATE, answer);
    }
}

// Either answer ends the first-start question. After a yes, consent is still open until
// PrivacyConsentGiven runs, so a dialog left unanswered leads ShowStartDialog to ask again.
void PrivacyConsent::PrivacySetEuUser(bool euUser) {
    SetFirstGameStart(false);
    SetEuUser(euUser);
    if (euUser) OpenTemplate(&DialogManager::privacyPolicyConsentDialogTemplate);
}

void PrivacyConsent::PrivacyConsentGiven(bool personalizedAds) { SetPersonalizedAds(personalizedAds); }

// With the first-start flag cleared, an EU player without a consent time gets the policy dialog; a
// non-EU player gets none.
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
