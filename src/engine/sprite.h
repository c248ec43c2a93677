#pragma once
#include <string>

namespace engine {

// A picture the back end can draw; loaded once and shared by every renderer that shows it.
struct Sprite {
    std::string name;     // file name without extension
    std::string texture;  // file path handed to the back end
    int width = 0;        // pixels
    int height = 0;
    float pixelsPerUnit = 128;
};

}  // namespace engine
