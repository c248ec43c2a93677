/*
 * Builds overlay templates as object trees: each function makes a canvas or dialog frame, hangs
 * labels, images and buttons on it, and wires them to the component that runs them. For the two
 * dialogs the frame helper returns the inner panel, while the dialog component and the focus scope
 * sit on the panel's parent, which is the object handed back. The toast and the frame-rate display
 * start from a bare canvas that is switched off before their components are added.
 */
#include "content/app_dialogs.h"

#include "animation/rotate.h"
#include "content/ui_builder.h"
#include "dialogs/feedback_dialog.h"
#include "dialogs/no_internet_connection_dialog.h"
#include "dialogs/toast_message.h"
#include "engine/canvas_group.h"
#include "engine/ui_focus.h"
#include "ui/fps_toggle.h"
#include "ui/theme.h"
#include "util/fps.h"

using engine::Object;

namespace content {

namespace {
constexpr const char* kFeedbackTitle = "Enjoying Blockfall?";
// Two lines: on one it ran past the panel, and at a readable size no window is wide enough.
constexpr const char* kFeedbackHint = "A rating in the store\nhelps a lot.";
constexpr const char* kRate = "Rate";
constexpr const char* kLater = "Later";
constexpr const char* kDontShowAgain = "Don't ask again";
constexpr const char* kRetry = "Retry";
constexpr const char* kClose = "Close";

// A round-cornered badge with a sign in it, for the connection states.
Object* MakeBadge(Object* parent, const char* name, engine::Color color, const char* sign) {
    // Anchored to the parent's top centre and 300 down, a spot that suits the dialog panel; under
    // a smaller parent the caller has to place the badge again.
    Object* badge = MakeImage(parent, name, At({0.5f, 1}, {0, -300}, {180, 180}), color, theme::kPanelSprite)->object();
    // The sign is stretched over the whole badge, so it follows the badge's size. An empty sign
    // leaves the face free for other children.
    MakeLabel(badge, "Sign", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, sign, 96, theme::kText);
    return badge;
}
}  // namespace

Object* BuildFeedbackTemplate(engine::Engine& e, Object* parent) {
    Object* panel = MakeDialogFrame(e, "FeedbackDialog", theme::kCanvasAppDialogs, {900, 900}, parent);
    auto* dialog = panel->parent()->AddComponent<FeedbackDialog>();
    MakeLabel(panel, "Title", At({0.5f, 1}, {0, -110}, {840, 110}), kFeedbackTitle, 70, theme::kText)->shrinkToFit = true;
    MakeLabel(panel, "Hint", At({0.5f, 1}, {0, -270}, {840, 150}), kFeedbackHint, 58, theme::kTextDim)->shrinkToFit = true;
    // The three buttons sit 430, 270 and 110 above the panel's bottom. The step of 160 is more
    // than the tallest button's 140, so they cannot overlap; a taller button needs a larger step.
    MakeButton(panel, "RateButton", At({0.5f, 0}, {0, 430}, {600, 140}), kRate, theme::kButton)
        ->onClick.Bind(dialog, &FeedbackDialog::Rate);
    engine::Button* later = MakeButton(panel, "LaterButton", At({0.5f, 0}, {0, 270}, {600, 130}), kLater, theme::kButtonQuiet);
    later->onClick.Bind(dialog, &FeedbackDialog::Later);
    panel->parent()->GetComponent<engine::FocusScope>()->defaultFocus = later;  // asks nothing of the player
    MakeButton(panel, "DontShowAgainButton", At({0.5f, 0}, {0, 110}, {600, 130}), kDontShowAgain, theme::kButtonQuiet)
        ->onClick.Bind(dialog, &FeedbackDialog::DontShowAgain);
    RoundDialogPanel(panel);
    // The root, not the panel: it carries the dialog component and the focus scope.
    return panel->parent();
}

Object* BuildNoInternetConnectionTemplate(engine::Engine& e, Object* parent) {
    Object* panel = MakeDialogFrame(e, "NoInternetConnectionDialog", theme::kCanvasAppDialogs, {860, 780}, parent);
    auto* dialog = panel->parent()->AddComponent<NoInternetConnectionDialog>();
    dialog->title = MakeLabel(panel, "Title", At({0.5f, 1}, {0, -110}, {820, 110}), NoInternetConnectionDialog::NO_CONNECTION_TEXT,
                              // the longest of its three texts takes smaller type
                              58, theme::kText);
    dialog->title->shrinkToFit = true;
    // This badge and the next take the same spot on the panel, so only one of them can be seen
    // properly at a time. The dialog holds both to switch between them.
    dialog->noInternetObject = MakeBadge(panel, "NoInternet", theme::kBad, "!");
    // No sign here, because the spinner and the success badge are laid on this one.
    dialog->internetCheckImage = MakeBadge(panel, "InternetCheck", theme::kButton, "");
    Object* spinner = MakeImage(dialog->internetCheckImage.get(), "Spinner", At({0.5f, 0.5f}, {0, 0}, {120, 120}), theme::kText,
                                theme::kRotate)
                          ->object();
    spinner->AddComponent<Rotate>();
    dialog->spinnerImage = spinner;
    // A child of the check badge, so it can only show while that badge is active.
    dialog->internetSuccessImage = MakeBadge(dialog->internetCheckImage.get(), "InternetSuccess", theme::kGood, "OK");
    // MakeBadge put it 300 below its parent's top, which is outside a parent only 180 high.
    // Centred anchors and a zero offset make it cover the check badge exactly, as both are 180
    // square.
    if (auto* rt = dialog->internetSuccessImage->GetComponent<engine::RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->anchoredPosition = {0, 0};
    }
    // Centres 400 apart and widths of 360 leave a gap of 40 between Retry and Close.
    engine::Button* retry = MakeButton(panel, "RetryButton", At({0.5f, 0}, {200, 120}, {360, 140}), kRetry, theme::kButton);
    retry->onClick.Bind(dialog, &NoInternetConnectionDialog::RetryConnection);
    dialog->retryBtn = retry;
    panel->parent()->GetComponent<engine::FocusScope>()->defaultFocus = retry;
    MakeButton(panel, "CloseButton", At({0.5f, 0}, {-200, 120}, {360, 140}), kClose, theme::kButtonQuiet)
        ->onClick.Bind(static_cast<DialogWindow*>(dialog), &DialogWindow::Hide);
    RoundDialogPanel(panel);
    return panel->parent();
}

Object* BuildToastTemplate(engine::Engine& e, Object* parent) {
    Object* root = MakeCanvas(e, "Toast", theme::kCanvasToasts);
    // Off before ToastMessage is added, so the component is not live while its fields are still
    // unset.
    root->SetActive(false);
    root->SetParent(parent, false);
    auto* toast = root->AddComponent<ToastMessage>();
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;  // a toast never takes a touch
    toast->canvasGroup = group;
    // With the pivot on its bottom edge, the box reaches from 200 to 350 above the canvas bottom.
    engine::Image* box = MakeImage(root, "Panel", At({0.5f, 0}, {0, 200}, {980, 150}, {0.5f, 0}), theme::kToast);
    toast->panel = box->object()->GetComponent<engine::RectTransform>();
    // Stretched over the box but 40 narrower, which leaves a margin of 20 on each side: 940 of the
    // 980 for text.
    engine::TextLabel* message = MakeLabel(box->object(), "Message", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0}}, "", 58, theme::kText);
    message->shrinkToFit = true;  // toasts carry messages of every length
    toast->message = message;
    RoundDialogPanel(box->object());
    return root;
}

// The toggle sits on the holder, which stays active, and switches the canvas below it. On the
// canvas itself it would be turned off along with the display and could not bring it back.
Object* BuildFpsDisplay(engine::Engine& e, Object* parent) {
    Object* holder = e.CreateObject("FpsDisplay", parent);
    Object* canvas = MakeCanvas(e, "FpsCanvas", theme::kCanvasToasts + 1);
    canvas->SetParent(holder, false);
    canvas->SetActive(false);
    engine::TextLabel* label = MakeLabel(canvas, "FpsText", At({1, 1}, {-24, -16}, {460, 56}, {1, 1}), "", 34, theme::kTextDim,
                                         engine::TextAlign::MiddleRight);
    label->object()->AddComponent<FPS>()->fpsText = label;
    holder->AddComponent<FpsToggle>()->display = canvas;
    return holder;
}

}  // namespace content
