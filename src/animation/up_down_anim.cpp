#include "animation/up_down_anim.h"

#include "animation/animation_time.h"

void UpDownAnim::OnCreated() {
    mGoingUp = false;
    mAnimationStartTime = object()->engine().time().time;
}

void UpDownAnim::OnUpdate() {
    const float now = object()->engine().time().time;
    // The game clock's float rounding would otherwise stretch a leg by a frame now and then.
    const float f = animation::RunFraction((now - mAnimationStartTime) * speed);
    const engine::Vec3 from = mGoingUp ? down : up;
    const engine::Vec3 to = mGoingUp ? up : down;
    // The leg's end is set exactly, so the turn comes on the frame the leg is over.
    object()->SetLocalPosition(f >= 1 ? to : from + (to - from) * f);
    if (f >= 1) {
        mGoingUp = !mGoingUp;
        mAnimationStartTime = now;
    }
}
