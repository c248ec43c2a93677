#pragma once
// Numbers as text and back, the same on every standard library: the shortest text that reads
// back as the float, and a strict parse (the whole text, no blanks, no hex).
#include <cstdint>
#include <string>
#include <string_view>

std::string FloatText(float v);

// The whole text as a number; a leading plus sign is taken. False on anything else.
bool ParseNumber(std::string_view s, int& out);
bool ParseNumber(std::string_view s, std::uint64_t& out);
bool ParseNumber(std::string_view s, float& out);
