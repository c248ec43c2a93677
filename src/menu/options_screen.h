#pragma once
// The seven game options: each press changes the setting at once, stores it, updates its
// button and reports it. The store reaches the disk when the screen is hidden.
#include <string>
#include <string_view>

#include "app/settings_keys.h"
#include "engine/button.h"
#include "engine/math.h"
#include "engine/rect_transform.h"
#include "menu/menu_screen.h"
#include "util/screen_util.h"

class OptionsScreen : public MenuScreen {
    ENGINE_COMPONENT(OptionsScreen)
public:
    // The settings-store keys, from the one table of them.
    static constexpr const char* SOUND = settings_keys::kSound.name;
    static constexpr const char* SPEED = settings_keys::kSpeed.name;
    static constexpr const char* BOARD_TYPE = settings_keys::kBoardType.name;
    static constexpr const char* SHOW_BLOCK_OUTLINE = settings_keys::kShowBlockOutline.name;
    static constexpr const char* IMMEDIATE_BLOCK_FALL = settings_keys::kImmediateBlockFall.name;
    static constexpr const char* CONTINUOUS_MOVEMENT = settings_keys::kContinuousMovement.name;
    static constexpr const char* SHOW_ARROWS_UI = settings_keys::kShowArrowsUi.name;

    // A toggle's background: red when off, green when on.
    static constexpr engine::Color OFF_COLOR{224 / 255.0f, 109 / 255.0f, 109 / 255.0f, 1};
    static constexpr engine::Color ON_COLOR{80 / 255.0f, 231 / 255.0f, 111 / 255.0f, 1};
    static constexpr const char* OFF_TEXT = "Off";
    static constexpr const char* ON_TEXT = "On";
    // The privacy row's button shows the answer it changes.
    static constexpr const char* PERSONALIZED_TEXT = "Personalised";
    static constexpr const char* NON_PERSONALIZED_TEXT = "Non-personalised";
    // The consent question's last line, when it is asked from here.
    static constexpr const char* PRIVACY_HINT_TEXT = "You can change this here at any time.";

    engine::Ref<engine::Button> soundBtn;
    engine::Ref<engine::Button> speedBtn;
    engine::Ref<engine::Button> boardTypeBtn;
    engine::Ref<engine::Button> showBlockOutlineBtn;
    engine::Ref<engine::Button> immediateBlockFallBtn;
    engine::Ref<engine::Button> continuousMovementBtn;
    engine::Ref<engine::Button> showArrowsUIBtn;
    // Its parent object is the whole privacy row.
    engine::Ref<engine::Button> privacyBtn;
    engine::Ref<engine::RectTransform> titleRT;
    engine::Ref<engine::RectTransform> scrollViewRT;

    void Show() override;
    void Hide() override;

    void OnSoundClick();
    void OnSpeedClick();
    void OnBoardTypeClick();
    void OnShowBlockOutlineClick();
    void OnImmediateBlockFallClick();
    void OnContinuousMovementClick();
    void OnShowArrowsUIClick();
    // Left on a focused row: the value before, where a press gives the one after.
    void OnSpeedPrevious();
    void OnBoardTypePrevious();
    void ShowPrivacyPolicy();

    // "1.5x": the speed in its shortest decimal form.
    static std::string SpeedText(float speed);
    // "10x18": columns by rows of a board type; the first board's for any other number.
    static std::string BoardTypeText(int boardType);

    void HandleScreenOrientationChange(ScreenUtil::Orientation orientation);
    void HandleAdBannerVisibilityChanged();
    // A resized window changes the banner's height in canvas units.
    void HandleScreenResolutionChange(float width, float height);

    void OnEnabled() override;
    void OnDisabled() override;
    // Follows the privacy answer, which the consent dialog over the screen may change.
    void OnUpdate() override;
    bool quiet() const override { return true; }  // only a player's answer changes what it shows
    ENGINE_REFS(soundBtn, speedBtn, boardTypeBtn, showBlockOutlineBtn, immediateBlockFallBtn, continuousMovementBtn,
                showArrowsUIBtn, privacyBtn, titleRT, scrollViewRT)

private:
    void Init();
    void InitPositionAndSize();
    void FitListToRows();
    static void SetButton(engine::Button* btn, bool on);
    static void SetButton(engine::Button* btn, const std::string& text);
    void SetBoardTypeButton();
    void SetPrivacyButton();
    void StepSpeed(bool forward);
    void StepBoardType(bool forward);
    // The four plain toggles share one press.
    void Toggle(bool& setting, engine::Button* btn, const char* key, std::string_view eventKey);
};
