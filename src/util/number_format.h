#pragma once
#include <string>

// An integer with the group separators of the user's locale and no decimals.
// Where the locale groups nothing (the plain C locale), a comma every three digits.
std::string FormatGroupedInt(long long value);
// The same with an explicit separator, for tests and for locales chosen by hand.
std::string FormatGroupedInt(long long value, const std::string& separator);
