#pragma once
// The two analytics services. Calls come from the main thread and must be cheap: names and
// values are views that live only for the call, parameters a small span, nothing owned.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace platform {

struct AnalyticsParam {
    std::string_view key;
    std::string_view value;
};
using AnalyticsParams = std::span<const AnalyticsParam>;

// The general service's application handle; opaque to the game.
struct AnalyticsApp {
    std::uint64_t id = 0;
};

// Names the general service predefines for its events and parameters.
namespace general_analytics {
inline constexpr std::string_view EVENT_APP_OPEN = "app_open";
inline constexpr std::string_view EVENT_LEVEL_START = "level_start";
inline constexpr std::string_view EVENT_LEVEL_END = "level_end";
inline constexpr std::string_view PARAM_LEVEL_NAME = "level_name";
}  // namespace general_analytics

// The general analytics service: a dependency check, predefined events and the current screen.
class IGeneralAnalytics {
public:
    virtual ~IGeneralAnalytics() = default;
    // Returns at once; done runs later, possibly on another thread, exactly once.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    // Safe on any thread.
    virtual AnalyticsApp DefaultApp() const = 0;
    virtual void LogEvent(std::string_view name, AnalyticsParams parameters) = 0;
    virtual void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
};

enum class StandardEvent : std::uint8_t { GameStart,
                                          GameOver,
                                          LevelStart,
                                          LevelComplete,
                                          LevelQuit,
                                          ScreenVisit };

// The standard-events service's own acquisition kinds.
enum class AcquisitionType : std::uint8_t { Soft,
                                            Premium };

enum class ItemEvent : std::uint8_t { Acquired,
                                      Spent };

struct ItemTransaction {
    AcquisitionType acquisitionType = AcquisitionType::Soft;
    std::string_view transactionContext;
    float amount = 0;
    std::string_view itemId;
    std::string_view itemType;
    std::string_view level;
    std::string_view transactionId;
};

// The standard-events service: game, level, screen-visit, item and custom events.
class IStandardAnalytics {
public:
    virtual ~IStandardAnalytics() = default;
    // name is the level or screen name; empty for the game events.
    virtual void Send(StandardEvent event, std::string_view name, AnalyticsParams data) = 0;
    virtual void SendItem(ItemEvent event, const ItemTransaction& item, AnalyticsParams data) = 0;
    virtual void SendCustom(std::string_view eventName, AnalyticsParams data) = 0;
};

// Wire names of the enumerations, shared by the local service and the test doubles.
constexpr std::string_view StandardEventName(StandardEvent e) {
    switch (e) {
        case StandardEvent::GameStart: return "game_start";
        case StandardEvent::GameOver: return "game_over";
        case StandardEvent::LevelStart: return "level_start";
        case StandardEvent::LevelComplete: return "level_complete";
        case StandardEvent::LevelQuit: return "level_quit";
        case StandardEvent::ScreenVisit: return "screen_visit";
    }
    return "unknown";
}
constexpr std::string_view ItemEventName(ItemEvent e) { return e == ItemEvent::Acquired ? "item_acquired" : "item_spent"; }
constexpr std::string_view AcquisitionTypeName(AcquisitionType t) { return t == AcquisitionType::Soft ? "soft" : "premium"; }

}  // namespace platform
