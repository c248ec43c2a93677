/*
 * Shows the game manager's settings on the screen's buttons and changes them there. A press goes
 * through Toggle, StepSpeed or StepBoardType, which write the manager's field first, then the
 * button, the settings store and analytics, so the later steps read the new value. Show fills the
 * buttons and lays the list out before the screen appears. While enabled, the screen lays itself
 * out again on a turn, a resize or a banner change, and refreshes the privacy button at each
 * update.
 */
#include "menu/options_screen.h"

#include "ads/ads_manager.h"
#include "analytics/analytics.h"
#include "app/game_manager.h"
#include "app/prefs.h"
#include "dialogs/dialog_manager.h"
#include "engine/image.h"
#include "engine/text_label.h"
#include "gameplay/board_geometry.h"
#include "privacy/privacy_consent.h"
#include "util/float_text.h"

void OptionsScreen::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &OptionsScreen::HandleScreenOrientationChange);
    AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &OptionsScreen::HandleAdBannerVisibilityChanged);
    GameManager::OnScreenResolutionChanged.Subscribe(this, &OptionsScreen::HandleScreenResolutionChange);
}

void OptionsScreen::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &OptionsScreen::HandleScreenOrientationChange);
    AdsManager::OnBannerAdVisibilityChanged.Unsubscribe(this, &OptionsScreen::HandleAdBannerVisibilityChanged);
    GameManager::OnScreenResolutionChanged.Unsubscribe(this, &OptionsScreen::HandleScreenResolutionChange);
}

void OptionsScreen::Show() {
    // Init comes first because it sets the list's height; the layout after it fits the width and
    // ends by clamping the scroll position. Both are done before the screen becomes active, so it
    // appears with current values.
    Init();
    InitPositionAndSize();
    MenuScreen::Show();
}

void OptionsScreen::Hide() {
    MenuScreen::Hide();
    // Presses only put values in the store; one write here covers all the changes of a visit.
    Prefs::SaveToDisk();
}

std::string OptionsScreen::SpeedText(float speed) { return FloatText(speed) + "x"; }

std::string OptionsScreen::BoardTypeText(int boardType) {
    // A number outside the table is read as type 0, so the index stays within kBoardSizes.
    const board_geometry::BoardSize s =
        board_geometry::kBoardSizes[board_geometry::IsBoardType(boardType) ? boardType : 0];
    return std::to_string(s.cols) + "x" + std::to_string(s.rows);
}

void OptionsScreen::Init() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    SetButton(soundBtn.get(), gm->sound);
    SetButton(showBlockOutlineBtn.get(), gm->showBlockOutline);
    SetButton(immediateBlockFallBtn.get(), gm->immediateBlockFall);
    SetButton(continuousMovementBtn.get(), gm->continuousMovement);
    SetButton(showArrowsUIBtn.get(), gm->showArrowsUI);
    SetButton(speedBtn.get(), SpeedText(gm->speed));
    SetBoardTypeButton();
    SetPrivacyButton();
    // Only EU users get the privacy row.
    if (engine::Button* privacy = privacyBtn.get())
        if (engine::Object* row = privacy->object()->parent()) row->SetActive(PrivacyConsent::isEuUser());
    // Must follow the switching of the privacy row, whose active state decides the height.
    FitListToRows();
}

// Sets the height of the object holding the rows. The buttons' parents are the rows, and the rows'
// parent is that object; if a link in this chain is missing, the height stays as it was.
void OptionsScreen::FitListToRows() {
    engine::Button* privacy = privacyBtn.get();
    engine::Button* above = showArrowsUIBtn.get();
    if (!privacy || !above) return;
    engine::Object* last = privacy->object()->parent();
    engine::Object* before = above->object()->parent();
    engine::Object* list = last ? last->parent() : nullptr;
    auto* lastRT = last ? last->GetComponent<engine::RectTransform>() : nullptr;
    auto* beforeRT = before ? before->GetComponent<engine::RectTransform>() : nullptr;
    auto* listRT = list ? list->GetComponent<engine::RectTransform>() : nullptr;
    if (!lastRT || !beforeRT || !listRT) return;
    // Rows hang from the top one pitch apart; the content ends a pitch below the last one shown,
    // so the privacy row can be scrolled to when it is there and leaves no gap when it is not.
    const float lastTop = -lastRT->anchoredPosition.y, beforeTop = -beforeRT->anchoredPosition.y;
    // With the arrows row at y -700 and the privacy row at -800 the pitch is 100, so the height is
    // 900 with the privacy row shown and 800 without it.
    const float pitch = lastTop - beforeTop;
    listRT->sizeDelta.y = (last->activeSelf() ? lastTop : beforeTop) + pitch;
}

void OptionsScreen::InitPositionAndSize() {
    if (engine::RectTransform* title = titleRT.get()) title->anchoredPosition = {0, -85};
    if (engine::RectTransform* list = scrollViewRT.get()) {
        // The top offset keeps the list below the title, which sits at -85.
        list->SetOffsetMax({0, -170});
        // The list ends just above the bottom banner.
        list->SetOffsetMin({0, AdsManager::BannerCanvasHeight()});
        // Comes after the offsets, since the scale is worked out from the viewport's width.
        FitListToWidth(list);
    }
}

void OptionsScreen::HandleScreenOrientationChange(ScreenUtil::Orientation /*orientation*/) {
    // A screen that is not active can skip this and the two handlers below: Show lays it out
    // afresh before it appears.
    if (isActiveAndEnabled()) InitPositionAndSize();
}

void OptionsScreen::HandleAdBannerVisibilityChanged() {
    if (isActiveAndEnabled()) InitPositionAndSize();
}

void OptionsScreen::HandleScreenResolutionChange(float /*width*/, float /*height*/) {
    if (isActiveAndEnabled()) InitPositionAndSize();
}

void OptionsScreen::SetButton(engine::Button* btn, bool on) {
    if (!btn) return;
    if (auto* bg = btn->object()->GetComponent<engine::Image>()) bg->color = on ? ON_COLOR : OFF_COLOR;
    // The explicit std::string picks the text overload. A plain const char* would convert to bool
    // in preference, and this function would call itself without end.
    SetButton(btn, std::string(on ? ON_TEXT : OFF_TEXT));
}

void OptionsScreen::SetButton(engine::Button* btn, const std::string& text) {
    if (!btn) return;
    // The label is expected on the button's first child; a button with no children, or whose first
    // child has no label, keeps its look.
    const auto& children = btn->object()->children();
    if (children.empty()) return;
    if (auto* label = children.front()->GetComponent<engine::TextLabel>()) label->text = text;
}

void OptionsScreen::SetBoardTypeButton() {
    if (GameManager* gm = GameManager::instance()) SetButton(boardTypeBtn.get(), BoardTypeText(gm->boardType));
}

// Called at every update, so the label is written only when the wording differs from what it
// already shows.
void OptionsScreen::SetPrivacyButton() {
    engine::Button* b = privacyBtn.get();
    if (!b || b->object()->children().empty()) return;
    auto* label = b->object()->children().front()->GetComponent<engine::TextLabel>();
    const char* text = PrivacyConsent::isPersonalizedAds() ? PERSONALIZED_TEXT : NON_PERSONALIZED_TEXT;
    if (label && label->text != text) label->text = text;
}

void OptionsScreen::OnUpdate() { SetPrivacyButton(); }

void OptionsScreen::OnSoundClick() {
    if (GameManager* gm = GameManager::instance()) Toggle(gm->sound, soundBtn.get(), SOUND, Analytics::OPTIONS_SOUND);
}

void OptionsScreen::OnSpeedClick() { StepSpeed(true); }
void OptionsScreen::OnSpeedPrevious() { StepSpeed(false); }
void OptionsScreen::OnBoardTypeClick() { StepBoardType(true); }
void OptionsScreen::OnBoardTypePrevious() { StepBoardType(false); }

void OptionsScreen::StepSpeed(bool forward) {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // Exact steps; any other stored value starts the cycle again at 1.
    const float s = gm->speed;
    // Forward runs 1, 1.5, 2, 0.75 and back to 1; the other branch runs the same ring in reverse.
    // These four values are exact in a float, so comparing with == finds them. A stored 1.25
    // matches none and becomes 1 in either direction.
    if (forward)
        gm->speed = s == 1.0f ? 1.5f : s == 1.5f ? 2.0f
                                   : s == 2.0f   ? 0.75f
                                                 : 1.0f;
    else
        gm->speed = s == 1.5f ? 1.0f : s == 2.0f ? 1.5f
                                   : s == 0.75f  ? 2.0f
                                   : s == 1.0f   ? 0.75f
                                                 : 1.0f;
    SetButton(speedBtn.get(), SpeedText(gm->speed));
    Prefs::Save(SPEED, gm->speed);
    // The report carries the bare number, such as 1.5, where the button shows 1.5x.
    Analytics::CustomEvent(Analytics::EVENT_OPTIONS, Analytics::OPTIONS_SPEED, FloatText(gm->speed));
}

void OptionsScreen::StepBoardType(bool forward) {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    constexpr int n = board_geometry::kBoardTypes;
    int next = forward ? gm->boardType + 1 : gm->boardType - 1;
    // The ends join: forward from n - 1 gives 0, back from 0 gives n - 1. The two checks also
    // bring a stored number outside the range back into it at the first press.
    if (next > n - 1) next = 0;
    if (next < 0) next = n - 1;
    gm->boardType = next;
    SetBoardTypeButton();
    Prefs::Save(BOARD_TYPE, gm->boardType);
    Analytics::CustomEvent(Analytics::EVENT_OPTIONS, Analytics::OPTIONS_BOARD_TYPE, std::to_string(gm->boardType));
}

// The setting is a reference to the game manager's own field, so flipping it here takes effect
// there at once. The button, the store and the report then all use the flipped value.
void OptionsScreen::Toggle(bool& setting, engine::Button* btn, const char* key, std::string_view eventKey) {
    setting = !setting;
    SetButton(btn, setting);
    Prefs::Save(key, setting);
    Analytics::CustomEvent(Analytics::EVENT_OPTIONS, eventKey, Analytics::OptionText(setting));
}

void OptionsScreen::OnShowBlockOutlineClick() {
    if (GameManager* gm = GameManager::instance())
        Toggle(gm->showBlockOutline, showBlockOutlineBtn.get(), SHOW_BLOCK_OUTLINE, Analytics::OPTIONS_SHOW_BLOCK_OUTLINE);
}

void OptionsScreen::OnImmediateBlockFallClick() {
    if (GameManager* gm = GameManager::instance())
        Toggle(gm->immediateBlockFall, immediateBlockFallBtn.get(), IMMEDIATE_BLOCK_FALL,
               Analytics::OPTIONS_IMMEDIATE_BLOCK_FALL);
}

void OptionsScreen::OnContinuousMovementClick() {
    if (GameManager* gm = GameManager::instance())
        Toggle(gm->continuousMovement, continuousMovementBtn.get(), CONTINUOUS_MOVEMENT,
               Analytics::OPTIONS_CONTINUOUS_MOVEMENT);
}

void OptionsScreen::OnShowArrowsUIClick() {
    if (GameManager* gm = GameManager::instance())
        Toggle(gm->showArrowsUI, showArrowsUIBtn.get(), SHOW_ARROWS_UI, Analytics::OPTIONS_SHOW_ARROWS_UI);
}

// Asks the consent question again from the options. The hint replaces a line of the dialog just
// created, not of the template; if the path or its label is not found, the dialog keeps its own
// wording. The answer reaches the privacy button through OnUpdate.
void OptionsScreen::ShowPrivacyPolicy() {
    DialogManager* dm = GameManager::dialogManager.get();
    if (!dm) return;
    if (const engine::Object* tmpl = dm->privacyPolicyConsentDialogTemplate.get())
        if (DialogWindow* dialog = dm->CreateAndShowDialog(tmpl))
            if (engine::Object* hint = dialog->object()->FindChild("Backdrop/Content/Line3"))
                if (auto* label = hint->GetComponent<engine::TextLabel>()) label->text = PRIVACY_HINT_TEXT;
    Analytics::CustomEvent(Analytics::EVENT_OPTIONS, Analytics::OPTIONS_PRIVACY, Analytics::OPTIONS_PRIVACY_SHOW);
}
