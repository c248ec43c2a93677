/*
 * Turns the text of an --ads option into settings for the local ad network. ParseAdsOption cuts
 * the text at commas, passes each value to one of two strict number parsers and gathers the
 * results in a copy. That copy replaces the caller's settings only once the whole text has been
 * accepted.
 */
#include "launch/ads_option.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace launch {

namespace {

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check refuses "0.5x"; errno
    // catches a range error such as 1e999, and isfinite the words inf and nan.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseUnsigned(std::string_view text, std::uint64_t& out) {
    // Nineteen digits reach at most 9999999999999999999, below the 64-bit limit of
    // 18446744073709551615, so the sum below cannot wrap.
    if (text.empty() || text.size() > 19) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    out = v;
    return true;
}

}  // namespace

bool ParseAdsOption(std::string_view text, services::LocalAdConfig& out, std::string& error) {
    if (text == "off") {
        out.off = true;
        return true;
    }
    services::LocalAdConfig c = out;
    c.off = false;
    std::size_t start = 0;
    // The <= makes a trailing comma an error: "fill=1," brings start to 7, the text's size, and
    // the empty pair there has no '='. Empty text fails the same way.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view pair = text.substr(start, comma - start);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            error = "--ads: '" + std::string(pair) + "' is not off or key=value (fill, latency, seed)";
            return false;
        }
        const std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
        double number = 0;
        if (key == "fill") {
            if (!ParseDouble(value, number) || number < 0 || number > 1) {
                error = "--ads: fill '" + std::string(value) + "' is not a number from 0 to 1";
                return false;
            }
            c.fill = number;
        } else if (key == "latency") {
            if (!ParseDouble(value, number) || number < 0 || number > 3600) {
                error = "--ads: latency '" + std::string(value) + "' is not a number of seconds from 0 to 3600";
                return false;
            }
            c.latency = number;
        } else if (key == "seed") {
            if (!ParseUnsigned(value, c.seed)) {
                error = "--ads: seed '" + std::string(value) + "' is not a whole number";
                return false;
            }
        } else {
            error = "--ads: unknown key '" + std::string(key) + "' (fill, latency, seed)";
            return false;
        }
        start = comma + 1;
    }
    out = c;
    return true;
}

}  // namespace launch
