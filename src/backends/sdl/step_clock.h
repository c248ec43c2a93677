#pragma once
// The desktop's game clock: fixed steps of one length, as the headless runs take them. A
// stall (a drag of the window, a debugger) catches up a few steps and drops the rest, so game
// time never jumps and no step is longer than another.
namespace backends::sdl {

class StepClock {
public:
    static constexpr int kMaxCatchUp = 4;

    // now and step in any one unit (performance counter ticks).
    void Start(double now) { mNext = now; }
    // The steps due at now, 0 to maxCatchUp; the clock moves past them.
    int Due(double now, double step, int maxCatchUp = kMaxCatchUp) {
        int due = 0;
        while (mNext <= now && due < maxCatchUp) {
            ++due;
            mNext += step;
        }
        if (mNext <= now) mNext = now + step;  // the rest of a stall is dropped
        return due;
    }
    // The time away (hidden, at rest) is no game time: the next step is due at once.
    void Restart(double now) { mNext = now; }
    double next() const { return mNext; }

private:
    double mNext = 0;
};

}  // namespace backends::sdl
