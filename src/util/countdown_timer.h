#pragma once
// A plain countdown that its owner advances by the frame time.
#include <string>

class CountdownTimer {
public:
    CountdownTimer(bool active, float time) : mActive(active), mInitTime(time) {}

    bool active() const { return mActive; }
    // What a plain Start and Stop restore.
    float initTime() const { return mInitTime; }
    void SetInitTime(float seconds) { mInitTime = seconds; }
    float timeLeft() const { return mTimeLeft; }
    // Reached zero since the last start.
    bool finished() const { return mFinished; }
    float elapsedTime() const { return mInitTime - mTimeLeft; }

    void Start();
    // Counts down from the given seconds; initTime stays as it is.
    void Start(float initTime);
    void Update(float deltaTime);
    void Pause() { mActive = false; }
    // Also after finishing: the next Update then finishes again at once.
    void Resume() { mActive = true; }
    void Stop();

    std::string ToString() const;

private:
    bool mActive = false;
    float mInitTime = 0;
    float mTimeLeft = 0;
    bool mFinished = false;
};
