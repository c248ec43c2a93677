/*
 * Stands in for two analytics services and logs their reports into one list. Two inner objects
 * implement the service interfaces and write through a reference to the recorder, which keeps the
 * order across services. A dependency check is either answered inside the call or parked as a
 * callback until the test completes it. Tests read the log as records or as lines of text, and can
 * clear it between steps.
 */
#pragma once
// Both analytics services in one recorder, so a test sees every report of either service in
// the order it was made. The general service's dependency check waits for the test to
// complete it, unless told to answer at once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics.h"

namespace fakes {

class RecordingAnalytics {
public:
    struct Record {
        std::string service;  // "general" or "standard"
        std::string event;    // e.g. "level_start", "custom", "set_current_screen"
        std::string name;     // level, screen or custom event name; empty where there is none
        std::vector<std::pair<std::string, std::string>> params;

        // "standard custom options sound=True", the parameters in the order given.
        std::string Text() const {
            // An empty name adds nothing, not even a space: a general event with one parameter
            // reads "general level_start level=3".
            std::string s = service + " " + event;
            if (!name.empty()) s += " " + name;
            for (const auto& [k, v] : params) s += " " + k + "=" + v;
            return s;
        }
        // Parameters are compared in order, so the same pairs in another order make a different
        // record.
        friend bool operator==(const Record&, const Record&) = default;
    };

    // The handle DefaultApp returns, public so that a test can compare against it.
    static constexpr platform::AnalyticsApp APP{42};

    platform::IGeneralAnalytics& general() { return mGeneral; }
    platform::IStandardAnalytics& standard() { return mStandard; }

    // nullopt: the check waits for CompleteCheck (the default).
    void AnswerChecksAtOnce(std::optional<bool> available) { mAnswerAtOnce = available; }
    // An empty std::function converts to false, so this is true just while a callback is parked.
    bool checkPending() const { return static_cast<bool>(mPendingCheck); }
    int checksStarted() const { return mChecksStarted; }
    // Completes the pending check on this thread, or on a thread of its own that is joined.
    void CompleteCheck(bool available, bool onAnotherThread = false) {
        // Takes the callback out before calling it. A callback that starts another check can then
        // park a new one without it being wiped, and a second CompleteCheck finds nothing and
        // returns.
        auto done = std::exchange(mPendingCheck, nullptr);
        if (!done) return;
        if (onAnotherThread) {
            // The join makes the capture by reference valid and means the callback has finished
            // when this returns.
            std::thread([&] { done(available); }).join();
        } else {
            done(available);
        }
    }

    const std::vector<Record>& records() const { return mRecords; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const Record& r : mRecords) out.push_back(r.Text());
        return out;
    }
    // Drops the records alone; a parked check, the preset answer and the count of checks stay.
    void Clear() { mRecords.clear(); }

private:
    // Copies into owned strings because the log outlives the call that passed the parameters. A
    // vector of pairs keeps their order and any repeated key, which a map would lose.
    static std::vector<std::pair<std::string, std::string>> Copy(platform::AnalyticsParams params) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& p : params) out.emplace_back(std::string(p.key), std::string(p.value));
        return out;
    }

    class General final : public platform::IGeneralAnalytics {
    public:
        explicit General(RecordingAnalytics& owner) : mOwner(owner) {}
        // With a preset answer, done runs before this returns, so the caller must be ready for
        // that. Otherwise it is parked, and a second check replaces a callback still waiting,
        // which is then never called.
        void CheckDependencies(std::function<void(bool)> done) override {
            ++mOwner.mChecksStarted;
            // Tests whether an answer is set, not its value: a preset false still answers at once,
            // with "not available".
            if (mOwner.mAnswerAtOnce) {
                done(*mOwner.mAnswerAtOnce);
            } else {
                mOwner.mPendingCheck = std::move(done);
            }
        }
        platform::AnalyticsApp DefaultApp() const override { return APP; }
        void LogEvent(std::string_view name, platform::AnalyticsParams parameters) override {
            // The event's own name fills the event field, and the name field stays empty so that
            // Text does not print it twice.
            mOwner.mRecords.push_back({"general", std::string(name), "", Copy(parameters)});
        }
        void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override {
            mOwner.mRecords.push_back({"general", "set_current_screen", std::string(screenName), {{"screen_class", std::string(screenClass)}}});
        }

    private:
        RecordingAnalytics& mOwner;
    };

    class Standard final : public platform::IStandardAnalytics {
    public:
        explicit Standard(RecordingAnalytics& owner) : mOwner(owner) {}
        void Send(platform::StandardEvent event, std::string_view name, platform::AnalyticsParams data) override {
            mOwner.mRecords.push_back({"standard", std::string(platform::StandardEventName(event)),
                                       std::string(name), Copy(data)});
        }
        void SendItem(platform::ItemEvent event, const platform::ItemTransaction& item,
                      platform::AnalyticsParams data) override {
            Record r{"standard", std::string(platform::ItemEventName(event)), "", {}};
            // The item's fields become parameters in a fixed order and are listed even when empty,
            // so a test can compare whole lines. The caller's own data follows them.
            r.params = {{"acquisition_type", std::string(platform::AcquisitionTypeName(item.acquisitionType))},
                        {"transaction_context", std::string(item.transactionContext)},
                        {"amount", std::to_string(item.amount)},
                        {"item_id", std::string(item.itemId)},
                        {"item_type", std::string(item.itemType)},
                        {"level", std::string(item.level)},
                        {"transaction_id", std::string(item.transactionId)}};
            for (auto& p : Copy(data)) r.params.push_back(std::move(p));
            mOwner.mRecords.push_back(std::move(r));
        }
        void SendCustom(std::string_view eventName, platform::AnalyticsParams data) override {
            mOwner.mRecords.push_back({"standard", "custom", std::string(eventName), Copy(data)});
        }

    private:
        RecordingAnalytics& mOwner;
    };

    // Both hold a reference to this recorder. Pass the recorder by reference: the services inside
    // a copy would still write to the original.
    General mGeneral{*this};
    Standard mStandard{*this};
    std::vector<Record> mRecords;
    std::function<void(bool)> mPendingCheck;
    std::optional<bool> mAnswerAtOnce;
    int mChecksStarted = 0;
};

}  // namespace fakes
