#pragma once
// The three privacy dialog templates, kept under the dialog manager's object so they live
// as long as it does.
#include "engine/engine.h"

class DialogManager;

namespace content {

// Names of the buttons, for scripts and tests.
inline constexpr const char* kEuYesButton = "YesButton";
inline constexpr const char* kEuNoButton = "NoButton";
inline constexpr const char* kPersonalizedButton = "PersonalizedButton";
inline constexpr const char* kNonPersonalizedButton = "NonPersonalizedButton";
inline constexpr const char* kPrivacyPolicyButton = "PrivacyPolicyButton";

engine::Object* BuildEuUserDialogTemplate(engine::Engine& e);
// atStart: the variant opened at a start for an EU player who has not chosen yet.
engine::Object* BuildPrivacyPolicyDialogTemplate(engine::Engine& e, bool atStart);
// Builds all three under an inactive holder on the manager's object and sets its fields.
void BuildPrivacyDialogTemplates(engine::Engine& e, DialogManager& dialogs);

}  // namespace content
