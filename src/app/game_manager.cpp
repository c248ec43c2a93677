/*
 * Holds the game's options and play counters in memory, watches the screen and the network, and
 * saves before each scene change it makes. OnCreated gathers the sibling components and fills the
 * fields from the store; OnStart then records the current screen and starts the two routines. The
 * counters change in memory and reach the store through SavePrefs, while high scores, the selected
 * set and the feedback flag go to the store at once. A duplicate manager skips its own setup and
 * leaves the shared static handles to the live one.
 */
#include "app/game_manager.h"

#include <array>
#include <string>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/main_thread_executor.h"
#include "app/prefs.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/toast_manager.h"
#include "platform/http.h"
#include "privacy/privacy_consent.h"
#include "util/saturating.h"
#include "util/screen_util.h"

namespace {
// The keys of the known boards are made once: the HUD reads the best score every frame.
const std::string& HighscoreKey(int boardType) {
    static const auto keys = [] {
        std::array<std::string, settings_keys::kBoardTypes> k;
        for (int t = 0; t < settings_keys::kBoardTypes; ++t) k[t] = settings_keys::PerBoardKey(settings_keys::kHighscoreBoard, t);
        return k;
    }();
    static std::string other;  // a board outside the table (a hand-edited file)
    if (boardType >= 0 && boardType < settings_keys::kBoardTypes) return keys[boardType];
    // Each out-of-table call overwrites this one string, so a reference returned for such a board
    // holds its key only until the next such call.
    other = settings_keys::PerBoardKey(settings_keys::kHighscoreBoard, boardType);
    return other;
}
}  // namespace

const char* const GameManager::PRIVACY_POLICY_URL = PrivacyConsent::PRIVACY_POLICY_URL;

bool GameManager::isFirstGameStart() const { return PrivacyConsent::isFirstGameStart(); }
bool GameManager::isEuUser() const { return PrivacyConsent::isEuUser(); }
bool GameManager::isPersonalizedAds() const { return PrivacyConsent::isPersonalizedAds(); }
bool GameManager::isPrivacyConsentGiven() const { return PrivacyConsent::isPrivacyConsentGiven(); }
void GameManager::PrivacySetEuUser(bool euUser) { PrivacyConsent::PrivacySetEuUser(euUser); }
void GameManager::PrivacyConsentGiven(bool personalizedAds) { PrivacyConsent::PrivacyConsentGiven(personalizedAds); }
void GameManager::SetFirstGameStart(bool value) { PrivacyConsent::SetFirstGameStart(value); }
void GameManager::SetEuUser(bool value) { PrivacyConsent::SetEuUser(value); }
void GameManager::SetPersonalizedAds(bool value) { PrivacyConsent::SetPersonalizedAds(value); }

void GameManager::OnCreated() {
    Singleton<GameManager>::OnCreated();
    // A duplicate stops here, before it can replace the static handles or count the same start
    // twice.
    if (isDuplicate()) return;
    engine::Time::SetTargetFrameRate(60);
    dialogManager = object()->GetComponent<DialogManager>();
    toast = object()->GetComponent<ToastManager>();
    ads = object()->GetComponent<AdsManager>();
    mainThreadExecutor = object()->GetComponent<MainThreadExecutor>();
    // A source already set in the template wins; the object's own one is the fallback.
    if (!audioSource) audioSource = object()->GetComponent<engine::AudioSource>();
    LoadPrefs();
    // Has to follow LoadPrefs, which would overwrite it: a stored 4 becomes 5 here. The new count
    // stays in memory until SavePrefs.
    SaturatingIncrement(mGameStartedCount);
}

void GameManager::OnStart() {
    if (isDuplicate()) return;
    engine::Screen::SetKeepAwake(true);
    // The size and orientation are recorded before CheckScreenChange starts, so its first look
    // compares with the real screen and not with the zero defaults.
    mScreenWidth = ScreenUtil::width();
    mScreenHeight = ScreenUtil::height();
    mPrevScreenOrientation = ScreenUtil::screenOrientation();
    mCheckScreenOrientationChange = true;
    // A phone's screen only turns; a desktop window can be resized too.
    mCheckScreenResolutionChange = AppServices::current().rules.watchScreenResolution;
    StartRoutine(CheckScreenChange());
    // The questions belong to the app's start on its menu. A run started straight on a board
    // (a replay, a developer's --board-type) plays it untouched and is asked at the next start.
    if (engine::SceneManager::activeSceneIndex() == 0) PrivacyConsent::ShowStartDialog();
    StartRoutine(CheckInternetConnection({}));
}

void GameManager::OnDestroyed() {
    // Only the registered manager clears the handles; a duplicate going away must not null the
    // ones the live manager published. The test comes before the base handler, while the
    // registration can still be compared.
    if (instance() == this) {
        dialogManager = nullptr;
        toast = nullptr;
        ads = nullptr;
        mainThreadExecutor = nullptr;
    }
    Singleton<GameManager>::OnDestroyed();
}

engine::Routine GameManager::CheckScreenChange() {
    for (;;) {
        if (mCheckScreenOrientationChange) {
            const ScreenUtil::Orientation now = ScreenUtil::screenOrientation();
            if (now != mPrevScreenOrientation) {
                // The new value is stored before the event is raised, so one turn is told once and
                // a handler that leads back here finds nothing new.
                mPrevScreenOrientation = now;
                OnScreenOrientationChanged.Raise(now);
            }
        }
        if (!mCheckScreenOrientationChange && !mCheckScreenResolutionChange) co_return;
        if (mCheckScreenResolutionChange) {
            const int w = ScreenUtil::width(), h = ScreenUtil::height();
            // A rotation swaps width and height; that is the orientation's business.
            if ((w != mScreenWidth || h != mScreenHeight) && (mScreenWidth != h || mScreenHeight != w)) {
                mScreenWidth = w;
                mScreenHeight = h;
                OnScreenResolutionChanged.Raise(static_cast<float>(w), static_cast<float>(h));
            }
        }
        // On real time: a turn while paused must still re-lay the picture. A look that would
        // find nothing changed is no frame's business: see PollEvery.
        co_await engine::PollEveryReal{0.5f, [this] { return ScreenChangeToTell(); }};
    }
}

// Mirrors the tests in CheckScreenChange without changing any state, and the two must stay in
// step: a change missed here would leave the routine asleep. For the size test, a stored 1080x1920
// read as 1920x1080 is a turn and gives false, while 1280x720 gives true. A turn leaves the stored
// size as it was, so turning back matches it as well.
bool GameManager::ScreenChangeToTell() const {
    if (!mCheckScreenOrientationChange && !mCheckScreenResolutionChange) return true;  // to end
    if (mCheckScreenOrientationChange && ScreenUtil::screenOrientation() != mPrevScreenOrientation) return true;
    if (!mCheckScreenResolutionChange) return false;
    const int w = ScreenUtil::width(), h = ScreenUtil::height();
    return (w != mScreenWidth || h != mScreenHeight) && (mScreenWidth != h || mScreenHeight != w);
}

// Works from what is open now and not from a remembered rate, so overlapping pauses can end in any
// order: a dialog closed while an interstitial still shows leaves the result at 0. A null dialog
// or ads manager does not hold the clock.
float GameManager::AllowedTimeScale() {
    if (const DialogManager* dm = dialogManager.get(); dm && dm->isGamePausedByDialog()) return 0.0f;
    if (const AdsManager* a = ads.get(); a && a->isInterstitialShowing()) return 0.0f;
    return 1.0f;
}

void GameManager::RestoreTimeScale() { engine::Time::SetTimeScale(AllowedTimeScale()); }

void GameManager::TestInternetConnection(std::function<void(bool)> callback) {
    StartRoutine(CheckInternetConnection(std::move(callback)));
}

// The callback is taken by value because the routine outlives the call that started it. A request
// that could not be made skips the wait and reports false, just like a missing service.
engine::Routine GameManager::CheckInternetConnection(std::function<void(bool)> callback) {
    // No HTTP service means no network.
    bool connected = false;
    if (platform::IHttpClient* http = AppServices::current().http) {
        if (std::shared_ptr<platform::IHttpRequest> request = http->Get(CONNECTION_TEST_URL)) {
            // A named awaitable: g++ 12 frees a temporary one holding a capture twice.
            engine::WaitUntil finished{[request] { return request->isDone(); }};
            co_await finished;
            connected = !(request->isNetworkError() || request->isHttpError());
        }
    }
    // Set before the callback runs, so a callback that asks isInternetConnection gets this result.
    mIsInternetConnection = connected;
    if (callback) callback(connected);
}

void GameManager::LoadPrefs() {
    namespace keys = settings_keys;
    sound = Prefs::Load(SOUND, keys::kSound.boolDefault());
    // A hand-edited file may hold a speed or board the game cannot use: those read as the default.
    speed = keys::LoadFloat(keys::kSpeed);
    boardType = keys::LoadInt(keys::kBoardType);
    showBlockOutline = Prefs::Load(SHOW_BLOCK_OUTLINE, keys::kShowBlockOutline.boolDefault());
    immediateBlockFall = Prefs::Load(IMMEDIATE_BLOCK_FALL, keys::kImmediateBlockFall.boolDefault());
    continuousMovement = Prefs::Load(CONTINUOUS_MOVEMENT, keys::kContinuousMovement.boolDefault());
    showArrowsUI = Prefs::Load(SHOW_ARROWS_UI, keys::kShowArrowsUi.boolDefault());
    // The counters are read as stored, with no range check. The rectangle banner's click count is
    // neither loaded nor saved, so it starts from 0 in each run.
    mGameStartedCount = Prefs::Load(GAME_STARTED_COUNT, keys::kGameStartedCount.intDefault());
    bannerClickCount = Prefs::Load(BANNER_CLICK_COUNT, keys::kBannerClickCount.intDefault());
    interstitialClickCount = Prefs::Load(INTERSTITIAL_CLICK_COUNT, keys::kInterstitialClickCount.intDefault());
    singleplayerGamesPlayed = Prefs::Load(SINGLEPLAYER_GAMES_PLAYED, keys::kSingleplayerGamesPlayed.intDefault());
    singleplayerGamesFinished = Prefs::Load(SINGLEPLAYER_GAMES_FINISHED, keys::kSingleplayerGamesFinished.intDefault());
}

// Copies only the counters into the store; an option changed in memory, such as sound or
// boardType, is not stored by this call. SaveToDisk then writes the store and reports back through
// SettingsSaved.
void GameManager::SavePrefs() {
    Prefs::Save(GAME_STARTED_COUNT, mGameStartedCount);
    Prefs::Save(BANNER_CLICK_COUNT, bannerClickCount);
    Prefs::Save(INTERSTITIAL_CLICK_COUNT, interstitialClickCount);
    Prefs::Save(SINGLEPLAYER_GAMES_PLAYED, singleplayerGamesPlayed);
    Prefs::Save(SINGLEPLAYER_GAMES_FINISHED, singleplayerGamesFinished);
    Prefs::SaveToDisk();
}

void GameManager::SettingsSaved(bool ok) {
    if (ok) {
        mToldSettingsNotSaved = false;
        return;
    }
    if (mToldSettingsNotSaved) return;
    if (ToastManager* t = toast.get()) {
        t->Show(SETTINGS_NOT_SAVED_TEXT, ToastManager::DURATION_SHORT);
        // Marked as told only once a toast was really shown; with no toast manager the next
        // failure tries again. For fail, fail, success, fail the player sees a toast at the first
        // and the last.
        mToldSettingsNotSaved = true;
    }
}

int GameManager::highscore() const { return Prefs::Load(HighscoreKey(boardType), 0); }
// Overwrites without comparing, so the caller decides whether the value is a record. The key
// follows the boardType of the moment, so a score made on an unstored board belongs to that board.
void GameManager::SetHighscore(int value) { Prefs::Save(HighscoreKey(boardType), value); }

// Ranged like the options: a set that does not exist reads as the first, never as set + 1 overflowing.
int GameManager::selectedBlocks() const { return settings_keys::LoadInt(settings_keys::kSelectedBlocks); }
void GameManager::SetSelectedBlocks(int value) { Prefs::Save(SELECTED_BLOCKS, value); }

// Needs the stored flag and at least five finished games: 4 gives false, 5 gives true.
bool GameManager::canShowFeedbackDialog() const {
    return Prefs::Load(CAN_SHOW_FEEDBACK_DIALOG, settings_keys::kCanShowFeedbackDialog.boolDefault()) &&
           singleplayerGamesFinished > 4;
}
void GameManager::SetCanShowFeedbackDialog(bool value) { Prefs::Save(CAN_SHOW_FEEDBACK_DIALOG, value); }

void GameManager::LoadScene(int index) {
    SavePrefs();
    engine::SceneManager::LoadScene(index);
}

void GameManager::LoadGameScene() {
    const int type = boardType;
    SavePrefs();
    // Scene 0 is the menu, so board type 0 is scene 1 and board type 2 is scene 3.
    engine::SceneManager::LoadScene(type + 1);
}

void GameManager::ReloadScene() {
    if (DialogManager* dm = dialogManager.get()) dm->HideAllDialogs();
    SavePrefs();
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneIndex());
}

// The order matters: open dialogs are hidden first so that the feedback dialog made further down
// is not hidden with them, and the stored board type is back in place before the menu scene is
// loaded.
void GameManager::QuitToMainMenu() {
    gameState = GameState::Quiting;
    DialogManager* dm = dialogManager.get();
    if (dm) dm->HideAllDialogs();
    if (mBoardTypeUnstored) {
        boardType = mStoredBoardType;
        mBoardTypeUnstored = false;
    }
    SavePrefs();
    engine::SceneManager::LoadScene(0);
    // Made under the dialog manager, so it outlives the change to the menu.
    if (dm && canShowFeedbackDialog()) dm->CreateAndShowDialog(dm->feedbackTemplate.get(), true);
    if (AdsManager* a = ads.get()) {
        if (a->isRectangleBannerVisible())
            a->HideRectangleBanner();
        else
            a->showRectangleBannerWhenReady = false;
    }
}

void GameManager::PlayBoardTypeUnstored(int type) {
    // Only the first call remembers the option. With 0 stored, playing 2 and then 3 still brings
    // back 0 in QuitToMainMenu; without the test it would bring back 2.
    if (!mBoardTypeUnstored) mStoredBoardType = boardType;
    mBoardTypeUnstored = true;
    boardType = type;
}

void GameManager::PlayRowCompletedClip() {
    // The option is read at each play, so switching sound off silences the next clip.
    if (!sound) return;
    if (engine::AudioSource* src = audioSource.get()) src->PlayOneShot(rowCompletedClip, 0.3f);
}

void GameManager::PlayBlockPositionedClip() {
    if (!sound) return;
    if (engine::AudioSource* src = audioSource.get()) src->PlayOneShot(blockPositionedClip, 0.5f);
}
