#pragma once
// The long-lived manager: settings, statistics, sounds, scene changes and the services it publishes.
#include <string>

#include "app/settings_keys.h"
#include "app/singleton.h"
#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/event.h"
#include "util/screen_util.h"

class DialogManager;

class GameManager : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
public:
    enum class GameState { Menu = 0, GameSetup = 1, Running = 2, Paused = 3, Ended = 4, Quiting = 5 };
    enum class GameType { Singleplayer = 0, Multiplayer = 1 };

    // Persisted keys, from the one table of them.
    static constexpr const char* SOUND = settings_keys::kSound.name;
    static constexpr const char* SPEED = settings_keys::kSpeed.name;
    static constexpr const char* BOARD_TYPE = settings_keys::kBoardType.name;
    static constexpr const char* SHOW_BLOCK_OUTLINE = settings_keys::kShowBlockOutline.name;
    static constexpr const char* IMMEDIATE_BLOCK_FALL = settings_keys::kImmediateBlockFall.name;
    static constexpr const char* CONTINUOUS_MOVEMENT = settings_keys::kContinuousMovement.name;
    static constexpr const char* SHOW_ARROWS_UI = settings_keys::kShowArrowsUi.name;
    static constexpr const char* GAME_STARTED_COUNT = settings_keys::kGameStartedCount.name;
    static constexpr const char* BANNER_CLICK_COUNT = settings_keys::kBannerClickCount.name;
    static constexpr const char* INTERSTITIAL_CLICK_COUNT = settings_keys::kInterstitialClickCount.name;
    static constexpr const char* SINGLEPLAYER_GAMES_PLAYED = settings_keys::kSingleplayerGamesPlayed.name;
    static constexpr const char* SINGLEPLAYER_GAMES_FINISHED = settings_keys::kSingleplayerGamesFinished.name;
    static constexpr const char* HIGHSCORE_BOARD = settings_keys::kHighscoreBoard.name;
    static constexpr const char* SELECTED_BLOCKS = settings_keys::kSelectedBlocks.name;
    static constexpr const char* FIRST_GAME_START = settings_keys::kFirstGameStart.name;
    static constexpr const char* FIRST_GAME_START_AT = settings_keys::kFirstGameStartAt.name;
    static constexpr const char* CAN_SHOW_FEEDBACK_DIALOG = settings_keys::kCanShowFeedbackDialog.name;

    // Services on the manager's object.
    static inline engine::Ref<DialogManager> dialogManager;

    static inline engine::Event<ScreenUtil::Orientation> OnScreenOrientationChanged;
    static inline engine::Event<float, float> OnScreenResolutionChanged;
    static inline engine::Event<bool> OnInternetConnectionStatusChanged;

    // Set in the template.
    const engine::AudioClip* blockPositionedClip = nullptr;
    const engine::AudioClip* rowCompletedClip = nullptr;
    engine::Ref<engine::AudioSource> audioSource;

    GameState gameState = GameState::Menu;
    GameType gameType = GameType::Singleplayer;

    // Settings and statistics, cached at creation.
    bool sound = settings_keys::kSound.boolDefault();
    float speed = settings_keys::kSpeed.floatDefault();
    int boardType = settings_keys::kBoardType.intDefault();
    bool showBlockOutline = settings_keys::kShowBlockOutline.boolDefault();
    bool immediateBlockFall = settings_keys::kImmediateBlockFall.boolDefault();
    bool continuousMovement = settings_keys::kContinuousMovement.boolDefault();
    bool showArrowsUI = settings_keys::kShowArrowsUi.boolDefault();
    int gameStartedCount() const { return mGameStartedCount; }
    int bannerClickCount = 0;
    int rectangleBannerClickCount = 0;
    int interstitialClickCount = 0;
    int singleplayerGamesPlayed = 0;
    int singleplayerGamesFinished = 0;

    // Read from the store on every access.
    int highscore() const;
    void SetHighscore(int value);
    int selectedBlocks() const;
    void SetSelectedBlocks(int value);
    bool isFirstGameStart() const;
    bool canShowFeedbackDialog() const;
    void SetCanShowFeedbackDialog(bool value);

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_REFS(audioSource)

    void SavePrefs();
    void LoadScene(int index);
    void LoadGameScene();
    void ReloadScene();

    void PlayRowCompletedClip();
    void PlayBlockPositionedClip();

private:
    void LoadPrefs();
    void SetFirstGameStart(bool value);

    int mGameStartedCount = 0;
};
