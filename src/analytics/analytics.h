#pragma once
// The one place the game reports what happened. Static, fire-and-forget: every report goes
// to the standard-events service, and also to the general service once its dependency check
// has passed. Nothing is returned, retried or held back. Both services are the installed
// AppServices' (either may be null: then it is skipped).
#include <atomic>
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "platform/analytics.h"

class Analytics : public engine::Component {
    ENGINE_COMPONENT(Analytics)
public:
    // Names, keys and values of the custom events, exactly as the services receive them.
    static constexpr std::string_view EVENT_FEEDBACK = "feedback";
    static constexpr std::string_view EVENT_OPTIONS = "options";
    static constexpr std::string_view EVENT_PRIVACY = "privacy";
    static constexpr std::string_view EVENT_ERROR = "error";

    static constexpr std::string_view FEEDBACK_RATE = "rate";
    static constexpr std::string_view FEEDBACK_LATER = "later";
    static constexpr std::string_view FEEDBACK_DONT_SHOW_AGAIN = "dont_show_again";
    static constexpr std::string_view FEEDBACK_BACK_PRESSED = "back_pressed";

    static constexpr std::string_view OPTIONS_SOUND = "sound";
    static constexpr std::string_view OPTIONS_SPEED = "speed";
    static constexpr std::string_view OPTIONS_BOARD_TYPE = "board_type";
    static constexpr std::string_view OPTIONS_SHOW_BLOCK_OUTLINE = "show_block_outline";
    static constexpr std::string_view OPTIONS_IMMEDIATE_BLOCK_FALL = "immediate_block_fall";
    static constexpr std::string_view OPTIONS_CONTINUOUS_MOVEMENT = "continuous_movement";
    static constexpr std::string_view OPTIONS_SHOW_ARROWS_UI = "show_arrows_ui";
    static constexpr std::string_view OPTIONS_PRIVACY = "privacy";
    static constexpr std::string_view OPTIONS_PRIVACY_SHOW = "show";

    static constexpr std::string_view PRIVACY_EU_USER = "eu_user";
    static constexpr std::string_view PRIVACY_CONSENT_GIVEN = "consent_given";
    static constexpr std::string_view PRIVACY_CONSENT_UPDATE = "consent_update";
    static constexpr std::string_view PRIVACY_OPEN_URL = "open_url";
    static constexpr std::string_view PRIVACY_PERSONALIZED_ADS = "personalized_ads";
    static constexpr std::string_view PRIVACY_NON_PERSONALIZED_ADS = "non_personalized_ads";

    static constexpr std::string_view ERROR_ADS = "ads";
    static constexpr std::string_view ADS_BANNER_FAILED_TO_LOAD = "banner_failed_to_load";
    static constexpr std::string_view ADS_RECTANGLE_BANNER_FAILED_TO_LOAD = "rectangle_banner_failed_to_load";
    static constexpr std::string_view ADS_INTERSTITIAL_FAILED_TO_LOAD = "interstitial_failed_to_load";
    static constexpr std::string_view ADS_REWARD_VIDEO_FAILED_TO_LOAD = "reward_video_failed_to_load";

    // The options events write booleans capitalised; the "eu_user" answer writes them in lower case.
    static constexpr std::string_view OptionText(bool value) { return value ? "True" : "False"; }
    static constexpr std::string_view LowerCaseText(bool value) { return value ? "true" : "false"; }

    Analytics() = default;
    Analytics(const Analytics& other) : engine::Component(other) {}

    // True once the general service's dependency check has passed; never cleared while the
    // component lives.
    static bool analyticsReady();
    // The general service's application handle, set when it became ready.
    platform::AnalyticsApp app() const;

    static void LogAppOpen();
    static void GameStart();
    static void GameOver();
    static void LevelStart();
    static void LevelComplete();
    static void LevelQuit();
    static void ScreenVisit(std::string_view screenName);
    static void ItemAcquired(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                             float amount, std::string_view itemId, std::string_view itemType,
                             std::string_view level, std::string_view transactionId);
    static void ItemSpent(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                          float amount, std::string_view itemId, std::string_view itemType,
                          std::string_view level, std::string_view transactionId);
    static void CustomEvent(std::string_view eventName, std::string_view eventKey, std::string_view eventValue);
    // The category is the entry's key, the message its value.
    static void Error(std::string_view category, std::string_view message);

    // Starts the general service's dependency check; creation does not wait for it.
    void OnCreated() override;
    void OnDestroyed() override;

private:
    // Shared with the check's completion, which may run on a service thread after this
    // component is gone; it writes here and nowhere else.
    struct Readiness {
        std::atomic<bool> ready{false};
        platform::AnalyticsApp app;
    };
    std::shared_ptr<Readiness> mReadiness;

    // The living component's readiness; main thread only.
    static inline Readiness* sReadiness = nullptr;
};
