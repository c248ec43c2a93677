/*
 * Turns static report calls into events for two services held as raw static pointers. Reports to
 * the standard service need only its pointer, while those to the general one also need the
 * readiness flag that the check started in OnCreated sets later. SetServices therefore has to run
 * before OnCreated, which starts the check once and only if the general pointer is already set.
 * Some events go to one service only, so the two do not receive the same stream.
 */
#include "analytics/analytics.h"

#include "engine/engine.h"

namespace {

using platform::AnalyticsParam;
using platform::AnalyticsParams;
using platform::StandardEvent;

// Read afresh for each service, as the scene is whatever is loaded at the moment of the call.
std::string_view ActiveSceneName() {
    // Without a current engine the name is empty, and the level events are still sent with it.
    engine::Engine* e = engine::Engine::Current();
    return e ? std::string_view(e->activeSceneName()) : std::string_view();
}

}  // namespace

void Analytics::SetServices(platform::IGeneralAnalytics* general, platform::IStandardAnalytics* standard) {
    sGeneral = general;
    sStandard = standard;
}

bool Analytics::analyticsReady() { return sReadiness && sReadiness->ready.load(std::memory_order_acquire); }

// The acquire load has to come before the read of app: it pairs with the release store in
// OnCreated, so a true flag means the handle is fully written.
platform::AnalyticsApp Analytics::app() const {
    return mReadiness && mReadiness->ready.load(std::memory_order_acquire) ? mReadiness->app : platform::AnalyticsApp{};
}

void Analytics::OnCreated() {
    mReadiness = std::make_shared<Readiness>();
    sReadiness = mReadiness.get();
    if (!sGeneral) return;
    platform::IGeneralAnalytics* general = sGeneral;
    // The callback holds its own reference, so the block outlives the component if the check
    // finishes late.
    std::shared_ptr<Readiness> readiness = mReadiness;
    // Anything but "available" leaves the general service unused for the rest of the run.
    general->CheckDependencies([general, readiness](bool available) {
        if (!available) return;
        // The handle is written before the flag; in the other order a reader could see ready and
        // copy a half-written handle.
        readiness->app = general->DefaultApp();
        readiness->ready.store(true, std::memory_order_release);
    });
}

void Analytics::OnDestroyed() {
    // If A is created and then B, sReadiness points to B's block, and destroying A must leave it
    // there.
    if (sReadiness == mReadiness.get()) sReadiness = nullptr;
}

void Analytics::LogAppOpen() {
    // An app open logged before the check passes is dropped.
    if (sGeneral && analyticsReady()) sGeneral->LogEvent(platform::general_analytics::EVENT_APP_OPEN, {});
}

void Analytics::GameStart() {
    if (sStandard) sStandard->Send(StandardEvent::GameStart, {}, {});
}

void Analytics::GameOver() {
    if (sStandard) sStandard->Send(StandardEvent::GameOver, {}, {});
}

void Analytics::LevelStart() {
    if (sStandard) sStandard->Send(StandardEvent::LevelStart, ActiveSceneName(), {});
    if (sGeneral && analyticsReady()) {
        const AnalyticsParam level[] = {{platform::general_analytics::PARAM_LEVEL_NAME, ActiveSceneName()}};
        sGeneral->LogEvent(platform::general_analytics::EVENT_LEVEL_START, level);
    }
}

void Analytics::LevelComplete() {
    if (sStandard) sStandard->Send(StandardEvent::LevelComplete, ActiveSceneName(), {});
    if (sGeneral && analyticsReady()) {
        const AnalyticsParam level[] = {{platform::general_analytics::PARAM_LEVEL_NAME, ActiveSceneName()}};
        sGeneral->LogEvent(platform::general_analytics::EVENT_LEVEL_END, level);
    }
}

// The general service gets no event here, so there a quit level has a start without an end.
void Analytics::LevelQuit() {
    if (sStandard) sStandard->Send(StandardEvent::LevelQuit, ActiveSceneName(), {});
}

void Analytics::ScreenVisit(std::string_view screenName) {
    if (sStandard) sStandard->Send(StandardEvent::ScreenVisit, screenName, {});
    if (sGeneral && analyticsReady()) sGeneral->SetCurrentScreen(screenName, {});
}

void Analytics::ItemAcquired(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                             float amount, std::string_view itemId, std::string_view itemType,
                             std::string_view level, std::string_view transactionId) {
    if (!sStandard) return;
    const platform::ItemTransaction item{acquisitionType, transactionContext, amount, itemId, itemType, level, transactionId};
    sStandard->SendItem(platform::ItemEvent::Acquired, item, {});
}

void Analytics::ItemSpent(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                          float amount, std::string_view itemId, std::string_view itemType,
                          std::string_view level, std::string_view transactionId) {
    if (!sStandard) return;
    const platform::ItemTransaction item{acquisitionType, transactionContext, amount, itemId, itemType, level, transactionId};
    sStandard->SendItem(platform::ItemEvent::Spent, item, {});
}

void Analytics::CustomEvent(std::string_view eventName, std::string_view eventKey, std::string_view eventValue) {
    if (!sStandard) return;
    const AnalyticsParam entry[] = {{eventKey, eventValue}};
    sStandard->SendCustom(eventName, entry);
}

// Error("ads", "banner_failed_to_load") sends the event "error" with the single entry ads =
// banner_failed_to_load.
void Analytics::Error(std::string_view category, std::string_view message) { CustomEvent(EVENT_ERROR, category, message); }
