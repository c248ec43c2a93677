#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class Object;

// A clip poses its object at a point of its timeline: t runs from 0 to 1 over `length` seconds.
struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    std::function<void(Object&, float t)> sample;
    bool loop = false;
};

// Plays one clip at a time in game time. A clip that is not looping holds its last pose and stops.
class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = true;  // the first clip starts whenever the component becomes active
    float speed = 1;

    // False (and a warning) when no clip has that name.
    bool Play(const std::string& name);
    // Holds the current pose.
    void Stop();
    bool isPlaying() const { return mPlaying; }
    // Empty when nothing was played yet.
    const std::string& currentClipName() const;
    const AnimationClip* currentClip() const;
    // Progress of the current clip, 0 to 1 (counts on past 1 for looping clips).
    float normalizedTime() const { return mNormalizedTime; }
    const AnimationClip* FindClip(const std::string& name) const;

    void OnEnabled() override;
    void OnUpdate() override;

private:
    void PlayIndex(int index);
    void Sample();

    int mCurrent = -1;
    float mNormalizedTime = 0;
    bool mPlaying = false;
};

}  // namespace engine
