// Input scripts: any bytes parse or fail with a message; a parsed script is in frame order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "launch/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<launch::ScriptEvent> events;
    std::string error;
    if (!launch::ParseScript(text, events, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i - 1].frame > events[i].frame) std::abort();
    return 0;
}
