#pragma once
// The two analytics services as local event files, and the "off" stand-ins.
#include <filesystem>
#include <memory>

#include "platform/analytics.h"
#include "platform/clock.h"
#include "services/analytics_file_writer.h"

namespace services {

// Lines of general.jsonl:
//   {"seq":3,"time":...,"event":"level_start","parameters":{"level_name":"Game 10x18"}}
//   {"seq":4,"time":...,"event":"set_current_screen","screen":"MainScreen","screen_class":""}
class LocalGeneralAnalytics final : public platform::IGeneralAnalytics {
public:
    static constexpr platform::AnalyticsApp APP{1};
    explicit LocalGeneralAnalytics(AnalyticsFileWriter& writer) : mWriter(writer) {}
    // Available when the events folder can be made and its files opened; answered on the
    // writer's thread.
    void CheckDependencies(std::function<void(bool available)> done) override;
    platform::AnalyticsApp DefaultApp() const override { return APP; }
    void LogEvent(std::string_view name, platform::AnalyticsParams parameters) override;
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override;

private:
    AnalyticsFileWriter& mWriter;
};

// Lines of standard.jsonl:
//   {"seq":5,"time":...,"event":"screen_visit","name":"MainScreen","data":{}}
//   {"seq":6,"time":...,"event":"custom","name":"options","data":{"sound":"True"}}
//   {"seq":7,"time":...,"event":"item_spent","acquisition_type":"soft",...,"amount":1.5,...,"data":{}}
class LocalStandardAnalytics final : public platform::IStandardAnalytics {
public:
    explicit LocalStandardAnalytics(AnalyticsFileWriter& writer) : mWriter(writer) {}
    void Send(platform::StandardEvent event, std::string_view name, platform::AnalyticsParams data) override;
    void SendItem(platform::ItemEvent event, const platform::ItemTransaction& item,
                  platform::AnalyticsParams data) override;
    void SendCustom(std::string_view eventName, platform::AnalyticsParams data) override;

private:
    AnalyticsFileWriter& mWriter;
};

// "Off": the check answers unavailable at once and every report is dropped.
class NullGeneralAnalytics final : public platform::IGeneralAnalytics {
public:
    void CheckDependencies(std::function<void(bool)> done) override {
        if (done) done(false);
    }
    platform::AnalyticsApp DefaultApp() const override { return {}; }
    void LogEvent(std::string_view, platform::AnalyticsParams) override {}
    void SetCurrentScreen(std::string_view, std::string_view) override {}
};

class NullStandardAnalytics final : public platform::IStandardAnalytics {
public:
    void Send(platform::StandardEvent, std::string_view, platform::AnalyticsParams) override {}
    void SendItem(platform::ItemEvent, const platform::ItemTransaction&, platform::AnalyticsParams) override {}
    void SendCustom(std::string_view, platform::AnalyticsParams) override {}
};

enum class AnalyticsMode { On,
                           Off };

// The pair of services for a run, with the writer they share when on.
struct AnalyticsServices {
    std::unique_ptr<platform::IGeneralAnalytics> general;
    std::unique_ptr<platform::IStandardAnalytics> standard;
    std::unique_ptr<AnalyticsFileWriter> writer;  // null when off

    // The writer stops first: its thread may still answer a dependency check whose callback
    // calls the general service, which must outlive it.
    AnalyticsServices() = default;
    AnalyticsServices(AnalyticsServices&&) = default;
    AnalyticsServices& operator=(AnalyticsServices&& other) noexcept {
        writer.reset();
        general = std::move(other.general);
        standard = std::move(other.standard);
        writer = std::move(other.writer);
        return *this;
    }
    ~AnalyticsServices() { writer.reset(); }

    // At quit: everything reported so far is on disk when this returns.
    void Flush() {
        if (writer) writer->Flush();
    }
};

// The events folder for a data folder: <data dir>/analytics.
std::filesystem::path AnalyticsFolder(const std::filesystem::path& dataDir);

// On: both services write under AnalyticsFolder(dataDir), stamped by clock (may be null).
AnalyticsServices MakeAnalyticsServices(AnalyticsMode mode, const std::filesystem::path& dataDir,
                                        const platform::IClock* clock);

}  // namespace services
