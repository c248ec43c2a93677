#pragma once
// Fades its object's UI picture from one opacity to another each time it becomes active.
#include "animation/fade_animation.h"
#include "engine/image.h"

extern template class FadeAnimation<engine::Image>;
using ImageFadeAnimation = FadeAnimation<engine::Image>;
