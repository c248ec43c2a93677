/*
 * Drives a pose function from game time. Play and PlayIndex choose a clip by its index and rewind
 * it, OnUpdate moves the normalized time on, and Sample hands the resulting position, kept within
 * 0 to 1, to the clip's function.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimationClip* Animator::currentClip() const {
    // Checked on each call because clips is public and may shrink after a clip was chosen; -1
    // means none was chosen yet.
    if (mCurrent < 0 || mCurrent >= static_cast<int>(clips.size())) return nullptr;
    return &clips[static_cast<std::size_t>(mCurrent)];
}

const std::string& Animator::currentClipName() const {
    static const std::string none;
    const AnimationClip* c = currentClip();
    return c ? c->name : none;
}

bool Animator::Play(const std::string& name) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            PlayIndex(static_cast<int>(i));
            return true;
        }
    }
    Engine::Warn("Animator: no clip '" + name + "' on '" + (object() ? object()->name() : std::string()) + "'");
    return false;
}

void Animator::PlayIndex(int index) {
    mCurrent = index;
    mNormalizedTime = 0;
    mPlaying = true;
    Sample();  // the first pose shows at once, not a frame late
}

void Animator::Stop() { mPlaying = false; }

void Animator::OnEnabled() {
    if (playAutomatically && !clips.empty()) PlayIndex(0);
}

void Animator::OnUpdate() {
    const AnimationClip* clip = currentClip();
    if (!mPlaying || !clip) return;
    const float dt = object()->engine().time().deltaTime * speed;
    // A 2-second clip at speed 1 gains 0.05 from a 0.1-second frame; a clip without length goes
    // straight to its end.
    mNormalizedTime += clip->length > 0 ? dt / clip->length : 1.0f;
    if (!clip->loop && mNormalizedTime >= 1) {
        mNormalizedTime = 1;
        mPlaying = false;
    }
    Sample();
}

void Animator::Sample() {
    const AnimationClip* clip = currentClip();
    if (!clip || !clip->sample || !object()) return;
    float t = mNormalizedTime;
    // Wraps just the sampled value: a counter of 2.25 poses at 0.25 and itself keeps growing.
    if (clip->loop) t -= std::floor(t);
    clip->sample(*object(), std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
