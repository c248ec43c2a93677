/*
 * Turns each game, app and privacy callback into one JSON object on its own line of the output
 * stream. Every record opens with the event name in "e" and the engine's frame number at the
 * moment of the call. Free text goes through Quoted, while numbers and true or false are printed
 * bare. The stream comes from the constructor's caller and is neither flushed nor closed here.
 */
#include "launch/trace_writer.h"

#include "util/float_text.h"

namespace launch {

void TraceWriter::OnGameStart(int rows, int cols, float speed) {
    // The casts to unsigned long long match %llu where std::uint64_t is another type. The
    // temporary string from FloatText lives until fprintf returns, so its c_str() stays valid.
    std::fprintf(mOut, "{\"e\":\"start\",\"frame\":%llu,\"rows\":%d,\"cols\":%d,\"seed\":%llu,\"speed\":%s}\n", Frame(), rows,
                 cols, static_cast<unsigned long long>(mSeed), FloatText(speed).c_str());
}

void TraceWriter::OnSpawn(int type, int nextType, int draw, int bagCount) {
    std::fprintf(mOut, "{\"e\":\"spawn\",\"frame\":%llu,\"type\":%d,\"next\":%d,\"draw\":%d,\"bag\":%d}\n", Frame(), type,
                 nextType, draw, bagCount);
}

void TraceWriter::OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                         const std::vector<std::string>& board) {
    // The record is written in three parts: the fields with an open array, the rows, then the
    // closing brackets. Nothing else may write to the stream in between.
    std::fprintf(mOut,
                 "{\"e\":\"land\",\"frame\":%llu,\"type\":%d,\"col\":%d,\"row\":%d,\"removed\":%d,\"score\":%d,"
                 "\"speed\":%s,\"rows\":%d,\"board\":[",
                 Frame(), type, col, row, removed, score, FloatText(speed).c_str(), totalRows);
    // The comma goes before each row but the first, giving "a","b" for two rows. Rows are not
    // escaped, so they must hold no quotes, backslashes or control characters.
    for (std::size_t i = 0; i < board.size(); ++i) std::fprintf(mOut, "%s\"%s\"", i ? "," : "", board[i].c_str());
    std::fputs("]}\n", mOut);
}

void TraceWriter::OnGameOver(int score, int highscore, bool isNew) {
    std::fprintf(mOut, "{\"e\":\"gameover\",\"frame\":%llu,\"score\":%d,\"highscore\":%d,\"new\":%s}\n", Frame(), score,
                 highscore, isNew ? "true" : "false");
}

namespace {

// A JSON string, quoted.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the < 0x20 test
        // below and be escaped wrongly.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

}  // namespace

void TraceWriter::OnScene(int index, std::string_view name) {
    std::fprintf(mOut, "{\"e\":\"scene\",\"frame\":%llu,\"index\":%d,\"name\":%s}\n", Frame(), index, Quoted(name).c_str());
}

void TraceWriter::OnDialog(std::string_view op, std::string_view dialogName) {
    std::fprintf(mOut, "{\"e\":\"dialog\",\"frame\":%llu,\"op\":%s,\"name\":%s}\n", Frame(), Quoted(op).c_str(),
                 Quoted(dialogName).c_str());
}

void TraceWriter::OnToast(std::string_view text) {
    std::fprintf(mOut, "{\"e\":\"toast\",\"frame\":%llu,\"text\":%s}\n", Frame(), Quoted(text).c_str());
}

void TraceWriter::OnScreen(std::string_view name) {
    std::fprintf(mOut, "{\"e\":\"screen\",\"frame\":%llu,\"name\":%s}\n", Frame(), Quoted(name).c_str());
}

void TraceWriter::OnAnalytics(std::string_view service, std::string_view event,
                              const std::vector<std::pair<std::string_view, std::string_view>>& parameters) {
    // A written pair is never empty, so params is empty only before the first one. No parameters
    // give {}, and a repeated key is written again.
    std::string params;
    for (const auto& [k, v] : parameters) {
        if (!params.empty()) params += ',';
        params += Quoted(k);
        params += ':';
        params += Quoted(v);
    }
    std::fprintf(mOut, "{\"e\":\"analytics\",\"frame\":%llu,\"service\":%s,\"event\":%s,\"parameters\":{%s}}\n", Frame(),
                 Quoted(service).c_str(), Quoted(event).c_str(), params.c_str());
}

void TraceWriter::OnUrl(std::string_view url) {
    std::fprintf(mOut, "{\"e\":\"url\",\"frame\":%llu,\"address\":%s}\n", Frame(), Quoted(url).c_str());
}

void TraceWriter::OnHttp(std::string_view url, bool connected) {
    std::fprintf(mOut, "{\"e\":\"http\",\"frame\":%llu,\"address\":%s,\"result\":%s}\n", Frame(), Quoted(url).c_str(),
                 connected ? "true" : "false");
}

void TraceWriter::OnAd(std::string_view placement, std::string_view op, std::optional<bool> npa) {
    // The object stays open so that npa can follow when it has a value, as 1 or 0 rather than true
    // or false.
    std::fprintf(mOut, "{\"e\":\"ad\",\"frame\":%llu,\"placement\":%s,\"op\":%s", Frame(), Quoted(placement).c_str(),
                 Quoted(op).c_str());
    if (npa) std::fprintf(mOut, ",\"npa\":%d", *npa ? 1 : 0);
    std::fputs("}\n", mOut);
}

void TraceWriter::OnPrivacyStored(std::string_view key, std::string_view value) {
    std::fprintf(mOut, "{\"e\":\"privacy\",\"frame\":%llu,\"key\":%s,\"value\":%s}\n", Frame(), Quoted(key).c_str(),
                 Quoted(value).c_str());
}

void TraceWriter::OnQuit() { std::fprintf(mOut, "{\"e\":\"quit\",\"frame\":%llu}\n", Frame()); }

}  // namespace launch
