#pragma once
#include <functional>
#include <map>
#include <string>

namespace platform {

// The general analytics service: a dependency check, level events and the current screen.
class IGeneralAnalytics {
public:
    virtual ~IGeneralAnalytics() = default;
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
    virtual void SetCurrentScreen(const std::string& screenName) = 0;
};

// The standard-events service: game, level, screen-visit, item and custom events.
class IStandardAnalytics {
public:
    virtual ~IStandardAnalytics() = default;
    virtual void Event(const std::string& name, const std::map<std::string, std::string>& data) = 0;
};

}  // namespace platform
