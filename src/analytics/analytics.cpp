/*
 * Passes game events on to two analytics services, either of which may be absent. The standard
 * service is used as soon as it exists, while the general one also waits for a dependency check
 * started in OnCreated. The outcome of that check lives in a shared readiness record, which the
 * callback fills and the logging methods read through a static pointer. Until it reports success,
 * events for the general service are dropped, not queued. Item transactions and custom events go
 * to the standard service alone.
 */
#include "analytics/analytics.h"

#include "app/app_services.h"
#include "engine/engine.h"

namespace {

using platform::AnalyticsParam;
using platform::AnalyticsParams;
using platform::StandardEvent;

// Read afresh for each service, as the scene is whatever is loaded at the moment of the call.
std::string_view ActiveSceneName() {
    // Without a running engine the name is empty, and level events are still sent with it.
    engine::Engine* e = engine::Engine::Current();
    return e ? std::string_view(e->activeSceneName()) : std::string_view();
}

platform::IGeneralAnalytics* General() { return AppServices::current().generalAnalytics; }
platform::IStandardAnalytics* Standard() { return AppServices::current().standardAnalytics; }

}  // namespace

// The acquire pairs with the release store in OnCreated: whoever reads true here also sees the app
// written before it. The null test covers calls made before creation or after destruction.
bool Analytics::analyticsReady() { return sReadiness && sReadiness->ready.load(std::memory_order_acquire); }

// Reads this object's own record, not the static one, and returns a default app until the check
// has succeeded.
platform::AnalyticsApp Analytics::app() const {
    return mReadiness && mReadiness->ready.load(std::memory_order_acquire) ? mReadiness->app : platform::AnalyticsApp{};
}

void Analytics::OnCreated() {
    mReadiness = std::make_shared<Readiness>();
    sReadiness = mReadiness.get();
    platform::IGeneralAnalytics* general = General();
    if (!general) return;
    // The callback holds its own reference to the record, so it can still write safely if this
    // object is destroyed before the check answers.
    std::shared_ptr<Readiness> readiness = mReadiness;
    // Anything but "available" leaves the general service unused for the rest of the run.
    general->CheckDependencies([general, readiness](bool available) {
        if (!available) return;
        // The app must be stored before the flag is set; in the other order a reader could see
        // ready and copy an app that is not there yet.
        readiness->app = general->DefaultApp();
        readiness->ready.store(true, std::memory_order_release);
    });
}

void Analytics::OnDestroyed() {
    // The static pointer does not own the record, so it must not outlast it. The comparison
    // matters when a second instance was created before the first is destroyed: the pointer then
    // belongs to the newer one and stays.
    if (sReadiness == mReadiness.get()) sReadiness = nullptr;
}

void Analytics::LogAppOpen() {
    if (platform::IGeneralAnalytics* general = General(); general && analyticsReady())
        general->LogEvent(platform::general_analytics::EVENT_APP_OPEN, {});
}

void Analytics::GameStart() {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::GameStart, {}, {});
}

void Analytics::GameOver() {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::GameOver, {}, {});
}

void Analytics::LevelStart() {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::LevelStart, ActiveSceneName(), {});
    if (platform::IGeneralAnalytics* general = General(); general && analyticsReady()) {
        // The standard service takes the scene name as an argument of its own, the general one as
        // a named parameter.
        const AnalyticsParam level[] = {{platform::general_analytics::PARAM_LEVEL_NAME, ActiveSceneName()}};
        general->LogEvent(platform::general_analytics::EVENT_LEVEL_START, level);
    }
}

void Analytics::LevelComplete() {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::LevelComplete, ActiveSceneName(), {});
    if (platform::IGeneralAnalytics* general = General(); general && analyticsReady()) {
        const AnalyticsParam level[] = {{platform::general_analytics::PARAM_LEVEL_NAME, ActiveSceneName()}};
        // Completion is reported to the general service as the end of a level, carrying the same
        // parameter as the start.
        general->LogEvent(platform::general_analytics::EVENT_LEVEL_END, level);
    }
}

// Goes to the standard service only, so in the general one a level that was quit has a start
// without an end.
void Analytics::LevelQuit() {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::LevelQuit, ActiveSceneName(), {});
}

void Analytics::ScreenVisit(std::string_view screenName) {
    if (platform::IStandardAnalytics* standard = Standard()) standard->Send(StandardEvent::ScreenVisit, screenName, {});
    if (platform::IGeneralAnalytics* general = General(); general && analyticsReady())
        general->SetCurrentScreen(screenName, {});
}

void Analytics::ItemAcquired(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                             float amount, std::string_view itemId, std::string_view itemType,
                             std::string_view level, std::string_view transactionId) {
    platform::IStandardAnalytics* standard = Standard();
    if (!standard) return;
    // The fields are filled by position, and several neighbours are all string views: a swapped
    // pair would compile and send wrong data.
    const platform::ItemTransaction item{acquisitionType, transactionContext, amount, itemId, itemType, level, transactionId};
    standard->SendItem(platform::ItemEvent::Acquired, item, {});
}

void Analytics::ItemSpent(platform::AcquisitionType acquisitionType, std::string_view transactionContext,
                          float amount, std::string_view itemId, std::string_view itemType,
                          std::string_view level, std::string_view transactionId) {
    platform::IStandardAnalytics* standard = Standard();
    if (!standard) return;
    const platform::ItemTransaction item{acquisitionType, transactionContext, amount, itemId, itemType, level, transactionId};
    // The amount is passed as given; only the event kind tells spending from acquiring.
    standard->SendItem(platform::ItemEvent::Spent, item, {});
}

void Analytics::CustomEvent(std::string_view eventName, std::string_view eventKey, std::string_view eventValue) {
    platform::IStandardAnalytics* standard = Standard();
    if (!standard) return;
    const AnalyticsParam entry[] = {{eventKey, eventValue}};
    standard->SendCustom(eventName, entry);
}

// The category becomes the key and the message its value, so category "load" with message
// "timeout" is sent as one entry, load = timeout.
void Analytics::Error(std::string_view category, std::string_view message) { CustomEvent(EVENT_ERROR, category, message); }
