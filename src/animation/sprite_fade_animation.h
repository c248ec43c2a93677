#pragma once
// Fades its object's sprite from one opacity to another each time it becomes active.
#include "animation/fade_animation.h"
#include "engine/sprite_renderer.h"

extern template class FadeAnimation<engine::SpriteRenderer>;
using SpriteFadeAnimation = FadeAnimation<engine::SpriteRenderer>;
