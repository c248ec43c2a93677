#include "animation/transform_animation.h"

#include "animation/animation_time.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

Vec3 TransformAnimation::Slerp(Vec3 a, Vec3 b, float t) {
    // The ends exactly, so a run lands on its target.
    if (t <= 0) return a;
    if (t >= 1) return b;
    const float la = Length(a), lb = Length(b);
    // A zero-length end has no direction: the value keeps the other end's direction and only
    // its length changes, which is the straight line between the two.
    if (la == 0 || lb == 0) return Lerp(a, b, t);
    const Vec3 ua = a * (1.0f / la), ub = b * (1.0f / lb);
    const float cosAngle = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
    const Vec3 across = ub - ua * cosAngle;  // the part of b's direction square to a's
    const float acrossLength = Length(across);
    const float length = la + (lb - la) * t;
    if (acrossLength < 1e-6f) {
        // Same direction: only the length changes.
        if (cosAngle > 0) return ua * length;
        // Opposite directions: every plane through the two would do, so none is picked; the value
        // goes straight through zero. For the usual turn of a flat object, (0, 0, a) to (0, 0, -b),
        // that keeps it turning about z in the plane of the screen.
        return Lerp(a, b, t);
    }
    const float angle = std::acos(cosAngle) * t;
    const Vec3 direction = ua * std::cos(angle) + across * (std::sin(angle) / acrossLength);
    return direction * length;
}

void TransformAnimation::Reset() {
    mState = WaitingToStart;
    mTime = 0;
    mReversing = false;
    mInsideAnimationRepeatedCount = 0;
    mRepeatedCount = 0;
}

void TransformAnimation::StartAnimation() {
    Reset();
    // The object is put at the start at once, so a start delay shows it there rather than
    // wherever it was; only the animated part of the placement is touched.
    Apply(startValue);
    SetEnabled(true);
    if (!object()->activeInHierarchy()) object()->SetActive(true);
}

void TransformAnimation::StartAnimation(Vec3 start, Vec3 end, float runDuration, float startDelay,
                                        bool disableAfterwards) {
    // The way back keeps the length and pause it has; it is off.
    StartAnimation(start, end, runDuration, startDelay, false, reverseDuration, delayBeforeReverse, disableAfterwards);
}

void TransformAnimation::StartAnimation(Vec3 start, Vec3 end, float runDuration, float startDelay, bool withReverse,
                                        float backDuration, float pauseBeforeReverse, bool disableAfterwards) {
    SetRun(start, end, runDuration, startDelay, withReverse, backDuration, pauseBeforeReverse, disableAfterwards);
    repeat = false;
    StartAnimation();
}

void TransformAnimation::StartAnimation(Vec3 start, Vec3 end, float runDuration, float startDelay, bool withReverse,
                                        float backDuration, float pauseBeforeReverse, bool withRepeat,
                                        float pauseBeforeRepeat, bool disableAfterwards) {
    SetRun(start, end, runDuration, startDelay, withReverse, backDuration, pauseBeforeReverse, disableAfterwards);
    repeat = withRepeat;
    delayBeforeRepeat = pauseBeforeRepeat;
    repeatIndefinitely = true;
    StartAnimation();
}

void TransformAnimation::SetRun(Vec3 start, Vec3 end, float runDuration, float startDelay, bool withReverse,
                                float backDuration, float pauseBeforeReverse, bool disableAfterwards) {
    startValue = start;
    endValue = end;
    duration = runDuration;
    animationStartDelay = startDelay;
    reverse = withReverse;
    reverseDuration = backDuration;
    delayBeforeReverse = pauseBeforeReverse;
    disableObjectAfterwards = disableAfterwards;
    insideAnimation = false;
}

void TransformAnimation::StopAnimation() {
    SetEnabled(false);
    if (disableObjectAfterwards) object()->SetActive(false);
}

void TransformAnimation::Apply(Vec3 value) {
    switch (type) {
        case Type::Position: object()->SetPosition(value); break;
        case Type::Rotation: object()->SetEulerAngles(value); break;
        case Type::Scale: object()->SetLocalScale(value); break;
    }
}

void TransformAnimation::OnUpdate() {
    const float dt = animation::FrameStep(*this, unscaledTime);
    float wait = 0;
    switch (mState) {
        case Running: Run(dt); return;
        case WaitingToStart: wait = animationStartDelay; break;
        case PauseBeforeReverse: wait = delayBeforeReverse; break;
        case PauseBeforeInnerRepeat: wait = insideAnimationRepeatDelay; break;
        case PauseBeforeRepeat: wait = delayBeforeRepeat; break;
        case PauseBeforeEnd:
            mTime += dt;
            if (mTime >= delayBeforeDisable - animation::kRunEndSlack) Finish();
            return;
        default: mState = WaitingToStart; return;
    }
    mTime += dt;
    // Waits are sums of float steps too: the same slack keeps a half-second pause 30 frames long.
    if (mTime >= wait - animation::kRunEndSlack) {
        mState = Running;
        mTime = 0;
    }
}

void TransformAnimation::Run(float dt) {
    mTime += animation::RunProgress(dt, mReversing ? reverseDuration : duration);
    const float t = animation::RunFraction(mTime);
    const Vec3 from = mReversing ? endValue : startValue;
    const Vec3 to = mReversing ? startValue : endValue;
    if (type == Type::Rotation) {
        Apply(Slerp(from, to, t));
    } else {
        Apply(t >= 1 ? to : Lerp(from, to, t));
    }
    if (animation::RunOver(mTime)) {
        mTime = 0;
        EndOfRun();
    }
}

void TransformAnimation::EndOfRun() {
    if (reverse && !mReversing) {
        mState = delayBeforeReverse > 0 ? PauseBeforeReverse : Running;
        mReversing = true;
        return;
    }
    mReversing = false;
    if (insideAnimation && mInsideAnimationRepeatedCount < insideAnimationRepeatCount) {
        ++mInsideAnimationRepeatedCount;
        mState = insideAnimationRepeatDelay > 0 ? PauseBeforeInnerRepeat : Running;
        return;
    }
    if (repeat && (repeatIndefinitely || mRepeatedCount < repeatCount)) {
        if (!repeatIndefinitely) ++mRepeatedCount;
        mInsideAnimationRepeatedCount = 0;
        mState = delayBeforeRepeat > 0 ? PauseBeforeRepeat : Running;
        return;
    }
    End();
}

void TransformAnimation::End() {
    if (delayBeforeDisable > 0) {
        mState = PauseBeforeEnd;
        return;
    }
    Finish();
}

// Both ends, immediate and delayed, call the end action. It is called last and taken out
// before the call, so an action that starts the animation again, or sets a new action,
// is not undone by the ending it was called from.
void TransformAnimation::Finish() {
    mState = WaitingToStart;
    std::function<void()> action = std::move(mEndAction);
    mEndAction = nullptr;
    SetEnabled(false);
    if (disableObjectAfterwards) object()->SetActive(false);
    if (action) action();
}
