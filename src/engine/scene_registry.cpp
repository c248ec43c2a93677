/*
 * Keeps the scenes in a flat list and carries out scene changes. LoadScene only notes the wanted
 * index in mPendingScene; DoLoadScene makes the swap, tearing down the old scene's roots before
 * the new builder runs. Start skips the pending step and builds its scene before it returns.
 */
#include "engine/scene_registry.h"

#include <string>

namespace engine {

void SceneRegistry::Register(int index, std::string name, SceneBuilder builder) {
    for (Entry& s : mEntries) {
        if (s.index == index) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    }
    // May move every entry, so a pointer from Find must not be used after a new index is
    // registered.
    mEntries.push_back({index, std::move(name), std::move(builder)});
}

const SceneRegistry::Entry* SceneRegistry::Find(int index) const {
    for (const Entry& s : mEntries)
        if (s.index == index) return &s;
    return nullptr;
}

// Names are not kept unique: with two equal names the one registered first is found.
const SceneRegistry::Entry* SceneRegistry::Find(std::string_view name) const {
    for (const Entry& s : mEntries)
        if (s.name == name) return &s;
    return nullptr;
}

// --- the engine's scene requests ------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    mScenes->Register(buildIndex, std::move(name), std::move(builder));
}

bool Engine::HasScene(int buildIndex) const { return mScenes->Find(buildIndex) != nullptr; }

void Engine::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Warn("LoadScene: no scene is registered with build index " + std::to_string(buildIndex));
        return;
    }
    // One slot only: a later request overwrites an earlier one that is still pending.
    mPendingScene = buildIndex;
}

void Engine::LoadScene(const std::string& name) {
    if (const SceneRegistry::Entry* s = mScenes->Find(std::string_view(name))) {
        mPendingScene = s->index;
        return;
    }
    Warn("LoadScene: no scene is registered with the name '" + name + "'");
}

const std::string& Engine::activeSceneName() const {
    static const std::string kNone;
    const SceneRegistry::Entry* s = mScenes->Find(mActiveScene);
    return s ? s->name : kNone;
}

void Engine::DoLoadScene(int index) {
    const SceneRegistry::Entry* scene = mScenes->Find(index);
    if (!scene) return;
    // Walks a copy, so the loop stays valid if mRoots changes while roots are being marked.
    for (Object* root : std::vector<Object*>(mRoots))
        if (!root->mPersistent) MarkDestroyed(root);
    std::erase_if(mDelayedDestroys, [this](const DelayedDestroy& d) { return Resolve(d.object) == nullptr; });
    EndOfFrame();
    // Set between teardown and build: activeSceneName() still gives the old scene during
    // EndOfFrame and already the new one inside the builder.
    mActiveScene = index;
    scene = mScenes->Find(index);                                  // the notifications of the old scene may have registered scenes
    // Called through a copy, because a Register from inside the builder could move or replace the
    // stored function while it runs.
    SceneBuilder build = scene ? scene->builder : SceneBuilder{};  // and so may the builder
    if (build) build(*this);
}

void Engine::Start(int firstScene) {
    if (!HasScene(firstScene)) {
        Warn("Start: no scene is registered with build index " + std::to_string(firstScene));
        return;
    }
    DoLoadScene(firstScene);
}

}  // namespace engine
