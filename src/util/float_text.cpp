#include "util/float_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
    return std::from_chars(first, last, out);
}

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
// Older libc++ has no floating-point from_chars. strtof stands in, refusing what it
// takes beyond from_chars: leading blanks, a plus sign, hex.
std::from_chars_result FromChars(const char* first, const char* last, float& out) {
    const std::string text(first, last);  // strtof wants a terminator
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool hex = text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X');
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' || hex)
        return {first, std::errc::invalid_argument};
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
}
#endif

template <class T>
bool ParseAny(std::string_view s, T& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    const auto [ptr, ec] = FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

bool ParseNumber(std::string_view s, int& out) { return ParseAny(s, out); }
bool ParseNumber(std::string_view s, std::uint64_t& out) { return ParseAny(s, out); }
bool ParseNumber(std::string_view s, float& out) { return ParseAny(s, out); }

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
std::string FloatText(float v) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}
#else
// libc++ does not promise float to_chars (13 has none), so this writes the same text: the
// fewest digits that read back as v, plain or with an exponent, whichever is shorter.
namespace {

bool ReadsBack(const std::string& digits, int exp, float magnitude) {
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exp);
    return std::strtof(text.c_str(), nullptr) == magnitude;
}

}  // namespace

std::string FloatText(float v) {
    char buf[64];
    if (!std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    const float magnitude = std::fabs(v);
    std::string digits;
    int exp = 0;
    for (int n = 1; n <= 9; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(magnitude));
        char* e = std::strchr(buf, 'e');
        std::string d(buf, e);
        if (d.size() > 1) d.erase(1, 1);
        exp = std::atoi(e + 1);
        if (ReadsBack(d, exp, magnitude)) {
            digits = d;
            break;
        }
        // Just above a power of two the gap below is the narrower one, so the nearest digits
        // can miss while one step up still reads back.
        std::size_t k = d.size();
        while (k > 0 && d[k - 1] == '9') d[--k] = '0';
        int upExp = exp;
        if (k == 0) {
            d.insert(0, "1");
            d.pop_back();
            ++upExp;
        } else {
            ++d[k - 1];
        }
        if (ReadsBack(d, upExp, magnitude)) {
            digits = d;
            exp = upExp;
            break;
        }
    }
    const std::string sign = std::signbit(v) ? "-" : "";
    const int n = static_cast<int>(digits.size());
    std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    const std::string sci = sign + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + buf;
    std::string plain;
    if (exp >= n - 1) {
        // a whole number: to_chars writes its exact digits, as wide as the zero-filled ones
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        plain = buf;
    } else if (exp >= 0) {
        plain = sign + digits.substr(0, static_cast<std::size_t>(exp) + 1) + "." + digits.substr(static_cast<std::size_t>(exp) + 1);
    } else {
        plain = sign + "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    }
    return plain.size() <= sci.size() ? plain : sci;
}
#endif
