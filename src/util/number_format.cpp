#include "util/number_format.h"

#include <locale>
#include <stdexcept>

namespace {
std::string UserSeparator() {
    static const std::string sep = [] {
        try {
            const std::locale user("");
            const auto& np = std::use_facet<std::numpunct<char>>(user);
            if (!np.grouping().empty() && np.grouping()[0] > 0) {
                const char c = np.thousands_sep();
                // A multi-byte separator (a narrow no-break space) comes through as a lone byte; use a space then.
                if (static_cast<unsigned char>(c) >= 0x80) return std::string(" ");
                return std::string(1, c);
            }
        } catch (const std::runtime_error&) {
            // an unknown locale name in the environment: fall through
        }
        return std::string(",");
    }();
    return sep;
}
}  // namespace

std::string FormatGroupedInt(long long value, const std::string& separator) {
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string FormatGroupedInt(long long value) { return FormatGroupedInt(value, UserSeparator()); }
