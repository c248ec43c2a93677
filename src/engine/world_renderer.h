#pragma once
// Step 7, the world: sprites and particle effects through the main camera into the draw list.
#include <cstdint>
#include <vector>

namespace engine {

class Component;
class Engine;
struct DrawList;
struct Sprite;

class WorldRenderer {
public:
    // Drawables go by sorting order, then by when they were made. The order of the last frame is kept
    // and only checked while drawing: sorting again happens only when a drawable came or went or a
    // sorting order changed. Nothing is allocated once the buffers have grown.
    void Build(const Engine& engine, DrawList& out);

private:
    struct Item {
        const Component* component;
        std::uint64_t serial;
        bool particles;
        // A sprite's size in world units at scale 1, kept while the picture stays the same: two
        // divisions per sprite were a good part of the frame.
        const Sprite* sprite = nullptr;
        int width = 0, height = 0;
        float pixelsPerUnit = 0;
        float unitWidth = 0, unitHeight = 0;
    };
    void Collect(const Engine& engine);
    void Sort();

    std::vector<Item> mItems;  // every sprite renderer and particle effect of the engine
    std::uint64_t mSpriteVersion = ~std::uint64_t{0};
    std::uint64_t mParticleVersion = ~std::uint64_t{0};
};

}  // namespace engine
