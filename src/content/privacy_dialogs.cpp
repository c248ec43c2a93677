#include "content/privacy_dialogs.h"

#include "content/ui_builder.h"
#include "dialogs/dialog_manager.h"
#include "engine/ui_focus.h"
#include "privacy/eu_user_dialog.h"
#include "privacy/privacy_policy_dialog.h"
#include "ui/theme.h"

using engine::Object;
using engine::Vec2;

namespace content {

namespace {

constexpr const char* kEuTitle = "Where do you play from?";
constexpr const char* kEuQuestion = "Do you live in the European Union?";
constexpr const char* kEuHint = "We ask so that ads follow your rights.";
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
constexpr const char* kConsentTitle = "Your privacy";
constexpr const char* kConsentTitleAtStart = "One more question";
constexpr const char* kConsentLine1 = "Ads keep Blockfall free.";
constexpr const char* kConsentLine2 = "May the ads be picked for you?";
constexpr const char* kConsentLine3 = "You can change this in Options.";
constexpr const char* kPersonalized = "Personalised ads";
constexpr const char* kNonPersonalized = "Non-personalised ads";
constexpr const char* kPolicy = "Privacy policy";

// Above the scene's dialogs: the privacy questions can open over anything.
constexpr int kPrivacyCanvasOrder = theme::kCanvasDialogs + 5;

const Layout kStretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The root with its canvas, the backdrop as its first child and a content panel as the
// backdrop's first child: the privacy dialog's layout looks for exactly this shape.
Object* MakeFrame(engine::Engine& e, const char* name, Object*& content, Layout contentLayout) {
    Object* root = MakeCanvas(e, name, kPrivacyCanvasOrder);
    root->SetActive(false);
    root->AddComponent<engine::FocusScope>();  // else the keys would reach the screen beneath
    Object* backdrop = MakeImage(root, "Backdrop", kStretch, theme::kBackdrop, nullptr, true)->object();
    // Opaque like the other dialogs' panels: the menu's buttons must not show through the question.
    content = MakeImage(backdrop, "Content", contentLayout, theme::kSolidPanel, nullptr, true)->object();
    return root;
}

}  // namespace

Object* BuildEuUserDialogTemplate(engine::Engine& e) {
    Object* panel = nullptr;
    Object* root = MakeFrame(e, "EuUserDialog", panel, At({0.5f, 0.5f}, {0, 0}, {900, 620}));
    auto* dialog = root->AddComponent<EuUserDialog>();
    dialog->ignoreBackPressed = true;  // an answer is needed; unanswered, it comes back next start
    // Sized so the longest line keeps inside the panel at the narrowest canvas.
    MakeLabel(panel, "Title", At({0.5f, 1}, {0, -90}, {840, 100}), kEuTitle, 58, theme::kText);
    MakeLabel(panel, "Question", At({0.5f, 1}, {0, -200}, {840, 80}), kEuQuestion, 42, theme::kText);
    MakeLabel(panel, "Hint", At({0.5f, 1}, {0, -270}, {840, 70}), kEuHint, 36, theme::kTextDim);
    engine::Button* yes = MakeButton(panel, kEuYesButton, At({0.5f, 0}, {-200, 120}, {340, 140}), kYes, theme::kButton);
    engine::Button* no = MakeButton(panel, kEuNoButton, At({0.5f, 0}, {200, 120}, {340, 140}), kNo, theme::kButton);
    yes->onClick.Bind(dialog, &EuUserDialog::Yes);
    no->onClick.Bind(dialog, &EuUserDialog::No);
    // A reflex Return must not waive an EU player's protection: Yes only asks one more question.
    root->GetComponent<engine::FocusScope>()->defaultFocus = yes;
    return root;
}

Object* BuildPrivacyPolicyDialogTemplate(engine::Engine& e, bool atStart) {
    Object* panel = nullptr;
    // Stretched: the dialog's layout sets its edges between the top and the banner.
    Object* root = MakeFrame(e, atStart ? "PrivacyPolicyDialog" : "PrivacyPolicyConsentDialog", panel, kStretch);
    auto* dialog = root->AddComponent<PrivacyPolicyDialog>();
    dialog->ignoreBackPressed = true;  // until the first answer; Show lifts it after
    // The rect the dialog lays out runs from under the top to the banner; on a tall phone most
    // of it would be empty. So it is clear, and a panel as tall as the texts and choices need
    // stands in its middle, with them on it (they stay the rect's children: scripts press them
    // by those paths). A landscape phone with the banner shown is about as tall as the panel.
    panel->GetComponent<engine::Image>()->color = {0, 0, 0, 0};
    constexpr float kCard = 760, kTop = kCard * 0.5f;
    MakeImage(panel, "Card", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, kCard}}, theme::kSolidPanel);
    auto at = [](float y, Vec2 size) { return At({0.5f, 0.5f}, {0, y}, size); };
    MakeLabel(panel, "Title", at(kTop - 80, {880, 100}), atStart ? kConsentTitleAtStart : kConsentTitle, 64, theme::kText);
    MakeLabel(panel, "Line1", at(kTop - 175, {880, 60}), kConsentLine1, 42, theme::kText);
    MakeLabel(panel, "Line2", at(kTop - 240, {880, 60}), kConsentLine2, 42, theme::kText);
    MakeLabel(panel, "Line3", at(kTop - 305, {880, 60}), kConsentLine3, 36, theme::kTextDim);
    engine::Button* personal =
        MakeButton(panel, kPersonalizedButton, at(-kTop + 300, {700, 100}), kPersonalized, theme::kButton);
    engine::Button* nonPersonal =
        MakeButton(panel, kNonPersonalizedButton, at(-kTop + 185, {700, 100}), kNonPersonalized, theme::kButton);
    engine::Button* policy = MakeButton(panel, kPrivacyPolicyButton, at(-kTop + 70, {520, 84}), kPolicy, theme::kBackButton);
    personal->onClick.Bind(dialog, &PrivacyPolicyDialog::PersonalizedAds);
    nonPersonal->onClick.Bind(dialog, &PrivacyPolicyDialog::NonPersonalizedAds);
    policy->onClick.Bind(dialog, &PrivacyPolicyDialog::ShowPrivacyPolicy);
    // Consent is a choice the player makes, never what a reflex Return gives: the private answer first.
    root->GetComponent<engine::FocusScope>()->defaultFocus = nonPersonal;
    return root;
}

void BuildPrivacyDialogTemplates(engine::Engine& e, DialogManager& dialogs) {
    Object* holder = e.CreateObject("PrivacyTemplates", dialogs.object());
    holder->SetActive(false);
    Object* eu = BuildEuUserDialogTemplate(e);
    Object* consent = BuildPrivacyPolicyDialogTemplate(e, false);
    Object* atStart = BuildPrivacyPolicyDialogTemplate(e, true);
    for (Object* t : {eu, consent, atStart}) t->SetParent(holder, false);
    dialogs.euUserDialogTemplate = eu;
    dialogs.privacyPolicyConsentDialogTemplate = consent;
    dialogs.privacyPolicyDialogTemplate = atStart;
}

}  // namespace content
