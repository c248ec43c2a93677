#pragma once
#include <string>

namespace engine {

// A sound the audio output plays by path; loaded once and shared.
struct AudioClip {
    std::string path;
    float length = 0;  // seconds
};

}  // namespace engine
