#pragma once
// The player's privacy answers: whether they live in the EU and, if so, whether ads may be
// personalised. Stored with the time of each answer; read from the store on every access.
// GameManager's privacy members forward here.
#include <string_view>

#include "app/settings_keys.h"
#include "engine/installed_observer.h"

class PrivacyConsent {
public:
    PrivacyConsent() = delete;

    static constexpr const char* FIRST_GAME_START = settings_keys::kFirstGameStart.name;
    static constexpr const char* FIRST_GAME_START_AT = settings_keys::kFirstGameStartAt.name;
    static constexpr const char* EU_USER = settings_keys::kEuUser.name;
    static constexpr const char* EU_USER_CONFIRMED_AT = settings_keys::kEuUserConfirmedAt.name;
    static constexpr const char* PERSONALIZED_ADS = settings_keys::kPersonalizedAds.name;
    static constexpr const char* PRIVACY_CONSENT_GIVEN_AT = settings_keys::kPrivacyConsentGivenAt.name;
    static constexpr const char* PRIVACY_CONSENT_UPDATED_AT = settings_keys::kPrivacyConsentUpdatedAt.name;
    // Absent answers read as: not asked yet, not in the EU, personalised ads allowed. An answer
    // stored but unreadable (anything but the int 1 or 0, or dropped by the store beside its
    // time stamp) is no answer: its question comes back and ads are non-personalised until then.
    static constexpr bool FIRST_GAME_START_DEFAULT = true;
    static constexpr bool EU_USER_DEFAULT = false;
    static constexpr bool PERSONALIZED_ADS_DEFAULT = true;

    static constexpr const char* PRIVACY_POLICY_URL = "https://www.tervane.com/privacy-policy";

    static bool isFirstGameStart();
    static bool isEuUser();
    static bool isPersonalizedAds();
    // True once the first ad-personalisation answer was stored.
    static bool isPrivacyConsentGiven();
    // Ad requests carry "npa" = "1" exactly when this holds.
    static bool nonPersonalizedAds() { return isEuUser() && !isPersonalizedAds(); }

    // Records the EU answer; for an EU user, opens the consent dialog.
    static void PrivacySetEuUser(bool euUser);
    // Records an ad-personalisation answer: the first one stamps the consent time, later
    // ones (the same answer again too) the update time.
    static void PrivacyConsentGiven(bool personalizedAds);

    // At the manager's start: the EU question at the very first start, the consent question
    // for an EU user who has not chosen yet, otherwise nothing.
    static void ShowStartDialog();
    // The options screen's privacy row.
    static void ShowConsentDialog();
    // Reports the click, then opens the policy page with the URL opener.
    static void ShowPrivacyPolicy();

    // The stores behind the members, each with its time stamp and report.
    static void SetFirstGameStart(bool value);
    static void SetEuUser(bool value);
    static void SetPersonalizedAds(bool value);
};

// Where the launcher's trace sees the answers as they are stored (key and value; the time
// stamps are left out so a replay stays the same).
class PrivacyTraceSink : public engine::InstalledObserver<PrivacyTraceSink> {
public:
    virtual ~PrivacyTraceSink() = default;
    virtual void OnPrivacyStored(std::string_view key, std::string_view value) = 0;
};

using ScopedPrivacyTrace = engine::ScopedObserver<PrivacyTraceSink>;
