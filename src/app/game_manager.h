#pragma once
// The long-lived manager: settings, statistics, sounds, scene changes and the services it publishes.
#include <functional>
#include <string>

#include "app/settings_keys.h"
#include "app/singleton.h"
#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "util/orientation.h"

class AdsManager;
class DialogManager;
class MainThreadExecutor;
class ToastManager;

class GameManager : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
public:
    enum class GameState { Menu = 0,
                           GameSetup = 1,
                           Running = 2,
                           Paused = 3,
                           Ended = 4,
                           Quiting = 5 };
    enum class GameType { Singleplayer = 0,
                          Multiplayer = 1 };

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

    // Addresses, in one place. The store and privacy pages are the maker's; the connection test
    // asks a page that is always there, over HTTPS with the peer verified.
    static constexpr const char* ANDROID_STORE_DEVELOPER_URL = "https://play.google.com/store/apps/developer?id=Tervane";
    static constexpr const char* ANDROID_STORE_APP_URL = "https://play.google.com/store/apps/details?id=com.tervane.blockfall";
    static constexpr const char* IOS_STORE_DEVELOPER_URL = "https://apps.apple.com/developer/tervane/id0000000000";
    static constexpr const char* IOS_STORE_APP_URL = "https://apps.apple.com/app/blockfall/id0000000000";
    static constexpr const char* WINDOWS_PHONE_STORE_DEVELOPER_URL = "https://www.microsoft.com/store/search?publisher=Tervane";
    static constexpr const char* WINDOWS_PHONE_STORE_APP_URL = "";
    static const char* const PRIVACY_POLICY_URL;  // the consent's own, set in the .cpp
    static constexpr const char* CONNECTION_TEST_URL = "https://www.google.com/";

    // Shown when the settings file could not be read at start.
    static constexpr const char* SETTINGS_KEPT_ASIDE_TEXT = "Unreadable settings kept aside; defaults in use";
    // Shown when the settings could not be written; they stay in memory and the next save tries again.
    static constexpr const char* SETTINGS_NOT_SAVED_TEXT = "Couldn't save your progress. Will try again.";

    // Services on the manager's object.
    static inline engine::Ref<DialogManager> dialogManager;
    static inline engine::Ref<ToastManager> toast;
    static inline engine::Ref<AdsManager> ads;
    static inline engine::Ref<MainThreadExecutor> mainThreadExecutor;

    static inline engine::Event<Orientation> OnScreenOrientationChanged;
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
    bool canShowFeedbackDialog() const;
    void SetCanShowFeedbackDialog(bool value);

    // The privacy answers live with the consent logic; these are the manager's face of them.
    bool isFirstGameStart() const;
    bool isEuUser() const;
    bool isPersonalizedAds() const;
    bool isPrivacyConsentGiven() const;
    void PrivacySetEuUser(bool euUser);
    void PrivacyConsentGiven(bool personalizedAds);

    // Result of the last finished connection test; false until one finishes.
    bool isInternetConnection() const { return mIsInternetConnection; }

    // The game clock's rate once something that stopped it lets go: 0 while a pausing dialog is
    // open or an interstitial is showing, 1 otherwise. Every path that gives the clock back
    // sets it through RestoreTimeScale, so none of them starts the game under another.
    static float AllowedTimeScale();
    static void RestoreTimeScale();

    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;
    ENGINE_REFS(audioSource)

    void SavePrefs();
    // Every write of the store reports here: the first that fails tells the player, once
    // until one succeeds again.
    void SettingsSaved(bool ok);
    void LoadScene(int index);
    void LoadGameScene();
    void ReloadScene();
    void QuitToMainMenu();
    // Starts a connection test; callback (may be empty) gets the result on the main thread.
    void TestInternetConnection(std::function<void(bool)> callback);

    // A run started on a board from the command line plays it without storing it: the menu
    // shows the stored option again once the game is left.
    void PlayBoardTypeUnstored(int type);

    void PlayRowCompletedClip();
    void PlayBlockPositionedClip();

private:
    void LoadPrefs();
    void SetFirstGameStart(bool value);
    void SetEuUser(bool value);
    void SetPersonalizedAds(bool value);
    engine::Routine CheckScreenChange();
    // Whether a look of CheckScreenChange would do anything now.
    bool ScreenChangeToTell() const;
    engine::Routine CheckInternetConnection(std::function<void(bool)> callback);

    int mGameStartedCount = 0;
    bool mCheckScreenOrientationChange = false;
    Orientation mPrevScreenOrientation = Orientation::Portrait;
    bool mCheckScreenResolutionChange = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    bool mIsInternetConnection = false;
    bool mToldSettingsNotSaved = false;
    bool mBoardTypeUnstored = false;
    int mStoredBoardType = 0;
};
