/*
 * Turns analytics reports into lines of two event streams and builds the pair of services for a
 * run. Each reporting method lays out its fields in a local array, event name first, and hands
 * them to the shared writer with any parameters. The services keep nothing but a reference to that
 * writer, so it must be built before them.
 */
#include "services/local_analytics.h"

#include <charconv>
#include <cmath>

namespace services {

namespace {

using Field = AnalyticsFileWriter::Field;
using Kind = AnalyticsFileWriter::FieldKind;
constexpr auto GENERAL = AnalyticsFileWriter::Stream::General;
constexpr auto STANDARD = AnalyticsFileWriter::Stream::Standard;

}  // namespace

void LocalGeneralAnalytics::CheckDependencies(std::function<void(bool)> done) { mWriter.CheckFolder(std::move(done)); }

void LocalGeneralAnalytics::LogEvent(std::string_view name, platform::AnalyticsParams parameters) {
    // Parameters go under their own key, so one that is itself called event cannot clash with this
    // field.
    const Field fields[] = {{Kind::String, "event", name}};
    mWriter.Append(GENERAL, fields, "parameters", parameters);
}

void LocalGeneralAnalytics::SetCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    const Field fields[] = {{Kind::String, "event", "set_current_screen"},
                            {Kind::String, "screen", screenName},
                            {Kind::String, "screen_class", screenClass}};
    mWriter.Append(GENERAL, fields, {}, {});
}

void LocalStandardAnalytics::Send(platform::StandardEvent event, std::string_view name,
                                  platform::AnalyticsParams data) {
    // GameStart and GameOver carry no name. The name field sits last in the array, so a count of 1
    // instead of 2 cuts it off, and a name passed with GameStart is dropped.
    const bool named = event != platform::StandardEvent::GameStart && event != platform::StandardEvent::GameOver;
    const Field fields[] = {{Kind::String, "event", platform::StandardEventName(event)}, {Kind::String, "name", name}};
    mWriter.Append(STANDARD, std::span<const Field>(fields, named ? 2 : 1), "data", data);
}

void LocalStandardAnalytics::SendItem(platform::ItemEvent event, const platform::ItemTransaction& item,
                                      platform::AnalyticsParams data) {
    char amount[32];
    std::string_view amountText = "null";  // JSON has no infinity or NaN
    if (std::isfinite(item.amount)) {
        // to_chars ignores the locale and writes no terminating zero, so the length comes from
        // r.ptr: 1.5 gives three characters. The Raw kind keeps the number unquoted.
        const auto r = std::to_chars(amount, amount + sizeof amount, item.amount);
        amountText = std::string_view(amount, static_cast<std::size_t>(r.ptr - amount));
    }
    const Field fields[] = {{Kind::String, "event", platform::ItemEventName(event)},
                            {Kind::String, "acquisition_type", platform::AcquisitionTypeName(item.acquisitionType)},
                            {Kind::String, "transaction_context", item.transactionContext},
                            {Kind::Raw, "amount", amountText},
                            {Kind::String, "item_id", item.itemId},
                            {Kind::String, "item_type", item.itemType},
                            {Kind::String, "level", item.level},
                            {Kind::String, "transaction_id", item.transactionId}};
    mWriter.Append(STANDARD, fields, "data", data);
}

void LocalStandardAnalytics::SendCustom(std::string_view eventName, platform::AnalyticsParams data) {
    // The caller's name never lands in the event field, which stays "custom".
    const Field fields[] = {{Kind::String, "event", "custom"}, {Kind::String, "name", eventName}};
    mWriter.Append(STANDARD, fields, "data", data);
}

std::filesystem::path AnalyticsFolder(const std::filesystem::path& dataDir) { return dataDir / "analytics"; }

AnalyticsServices MakeAnalyticsServices(AnalyticsMode mode, const std::filesystem::path& dataDir,
                                        const platform::IClock* clock) {
    AnalyticsServices s;
    // Returning here leaves the writer null, so Flush has nothing to do.
    if (mode == AnalyticsMode::Off) {
        s.general = std::make_unique<NullGeneralAnalytics>();
        s.standard = std::make_unique<NullStandardAnalytics>();
        return s;
    }
    AnalyticsFileWriter::Options options;
    options.folder = AnalyticsFolder(dataDir);
    options.clock = clock;
    s.writer = std::make_unique<AnalyticsFileWriter>(std::move(options));
    // Both services refer to the writer on the heap, so its address holds when the struct is
    // moved.
    s.general = std::make_unique<LocalGeneralAnalytics>(*s.writer);
    s.standard = std::make_unique<LocalStandardAnalytics>(*s.writer);
    return s;
}

}  // namespace services
