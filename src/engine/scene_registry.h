#pragma once
// Scenes by build index and name, each with the function that builds it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine {

class SceneRegistry {
public:
    struct Entry {
        int index = -1;
        std::string name;
        SceneBuilder builder;
    };
    // A second registration under the same index replaces the first.
    void Register(int index, std::string name, SceneBuilder builder);
    const Entry* Find(int index) const;
    const Entry* Find(std::string_view name) const;

private:
    std::vector<Entry> mEntries;
};

}  // namespace engine
