#pragma once
// Animates one part of its object's placement (position, rotation or scale) from a start
// to an end value, with a start delay, an optional way back, inner and outer repetitions
// and an ending that switches the component off and may deactivate the object.
#include <functional>

#include "engine/engine.h"

class TransformAnimation : public engine::Component {
    ENGINE_COMPONENT(TransformAnimation)
public:
    enum class Type { Position = 0,
                      Rotation = 1,
                      Scale = 2 };

    // Where the animation is: each state but Running waits for its delay.
    enum State {
        WaitingToStart = 0,
        Running = 1,
        PauseBeforeReverse = 2,
        PauseBeforeInnerRepeat = 3,
        PauseBeforeRepeat = 4,
        PauseBeforeEnd = 5,
    };

    Type type = Type::Position;
    // Rotation values are Euler angles in degrees.
    engine::Vec3 startValue;
    engine::Vec3 endValue;
    float duration = 1;
    float animationStartDelay = 0;
    bool reverse = false;
    float reverseDuration = 1;
    float delayBeforeReverse = 0;
    bool insideAnimation = false;
    int insideAnimationRepeatCount = 0;
    float insideAnimationRepeatDelay = 0;
    bool repeat = false;
    bool repeatIndefinitely = false;
    int repeatCount = 0;
    float delayBeforeRepeat = 0;
    bool disableObjectAfterwards = false;
    float delayBeforeDisable = 0;
    // Runs on real time rather than game time, for what must move while the game is paused.
    bool unscaledTime = false;

    int state() const { return mState; }
    // Run progress 0 to 1 while running; seconds waited while pausing.
    float time() const { return mTime; }
    // The current or next run goes from endValue back to startValue.
    bool reversing() const { return mReversing; }
    int insideAnimationRepeatedCount() const { return mInsideAnimationRepeatedCount; }
    int repeatedCount() const { return mRepeatedCount; }

    // Restarts with the fields as they are.
    void StartAnimation();
    // One forward run; no way back, no repetitions.
    void StartAnimation(engine::Vec3 startValue, engine::Vec3 endValue, float duration, float startDelay,
                        bool disableObjectAfterwards);
    // A forward run and its way back; no repetitions.
    void StartAnimation(engine::Vec3 startValue, engine::Vec3 endValue, float duration, float startDelay, bool reverse,
                        float reverseDuration, float delayBeforeReverse, bool disableObjectAfterwards);
    // As above, repeating without end when repeat is set.
    void StartAnimation(engine::Vec3 startValue, engine::Vec3 endValue, float duration, float startDelay, bool reverse,
                        float reverseDuration, float delayBeforeReverse, bool repeat, float delayBeforeRepeat,
                        bool disableObjectAfterwards);
    // Stands still where it is; deactivates the object if asked to; the end action is not called.
    void StopAnimation();
    // Called once when the animation ends (not at a stop), then forgotten.
    void SetEndAction(std::function<void()> action) { mEndAction = std::move(action); }

    void OnUpdate() override;

    // Spherical interpolation of two vectors: the direction turns from a's toward b's in their
    // plane by the fraction t of the angle between them, the length goes linearly. Where the
    // plane is not defined it goes in a straight line instead (see the .cpp).
    static engine::Vec3 Slerp(engine::Vec3 a, engine::Vec3 b, float t);

private:
    // What every StartAnimation with values sets: the run, its way back, the ending; no inside repetition.
    void SetRun(engine::Vec3 start, engine::Vec3 end, float runDuration, float startDelay, bool withReverse,
                float backDuration, float pauseBeforeReverse, bool disableAfterwards);
    void Reset();
    void Apply(engine::Vec3 value);
    void Run(float dt);
    void EndOfRun();
    void End();
    void Finish();

    int mState = WaitingToStart;
    float mTime = 0;
    bool mReversing = false;
    int mInsideAnimationRepeatedCount = 0;
    int mRepeatedCount = 0;
    std::function<void()> mEndAction;
};
