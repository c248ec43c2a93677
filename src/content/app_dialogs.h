#pragma once
// The templates that live under the manager object, inactive, for the whole run: the
// rate-the-app and no-connection dialogs and one toast.
#include "engine/engine.h"

namespace content {

engine::Object* BuildFeedbackTemplate(engine::Engine& e, engine::Object* parent);
engine::Object* BuildNoInternetConnectionTemplate(engine::Engine& e, engine::Object* parent);
engine::Object* BuildToastTemplate(engine::Engine& e, engine::Object* parent);

// The frame-rate display in the top-right corner, hidden until F3 or --fps shows it.
engine::Object* BuildFpsDisplay(engine::Engine& e, engine::Object* parent);

}  // namespace content
