#pragma once
// The long-lived manager: settings, statistics, sounds, scene changes and the services it publishes.
#include <string>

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

    // Persisted keys.
    static constexpr const char* SOUND = "options_sound";
    static constexpr const char* SPEED = "options_speed";
    static constexpr const char* BOARD_TYPE = "options_board_type";
    static constexpr const char* SHOW_BLOCK_OUTLINE = "options_show_block_outline";
    static constexpr const char* IMMEDIATE_BLOCK_FALL = "options_immediate_block_fall";
    static constexpr const char* CONTINUOUS_MOVEMENT = "options_continuous_movement";
    static constexpr const char* SHOW_ARROWS_UI = "options_show_arrows_ui";
    static constexpr const char* GAME_STARTED_COUNT = "gsc";
    static constexpr const char* BANNER_CLICK_COUNT = "bcc";
    static constexpr const char* INTERSTITIAL_CLICK_COUNT = "icc";
    static constexpr const char* SINGLEPLAYER_GAMES_PLAYED = "singleplayer_games_played";
    static constexpr const char* SINGLEPLAYER_GAMES_FINISHED = "singleplayer_games_finished";
    static constexpr const char* HIGHSCORE_BOARD = "highscore_board_";
    static constexpr const char* SELECTED_BLOCKS = "selected_blocks";
    static constexpr const char* FIRST_GAME_START = "first_game_start";
    static constexpr const char* FIRST_GAME_START_AT = "first_game_start_at";
    static constexpr const char* CAN_SHOW_FEEDBACK_DIALOG = "can_show_feedback_dialog";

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
    bool sound = true;
    float speed = 1.0f;
    int boardType = 0;
    bool showBlockOutline = true;
    bool immediateBlockFall = false;
    bool continuousMovement = false;
    bool showArrowsUI = true;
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
