#include "app/game_manager.h"

#include <chrono>
#include <string>

#include "app/prefs.h"
#include "dialogs/dialog_manager.h"
#include "util/saturating.h"

namespace {
std::string HighscoreKey(int boardType) { return GameManager::HIGHSCORE_BOARD + std::to_string(boardType); }
}  // namespace

void GameManager::OnCreated() {
    Singleton<GameManager>::OnCreated();
    if (isDuplicate()) return;
    engine::Time::SetTargetFrameRate(60);
    dialogManager = object()->GetComponent<DialogManager>();
    if (!audioSource) audioSource = object()->GetComponent<engine::AudioSource>();
    LoadPrefs();
    SaturatingIncrement(mGameStartedCount);
}

void GameManager::OnDestroyed() {
    if (instance() == this) dialogManager = nullptr;
    Singleton<GameManager>::OnDestroyed();
}

void GameManager::LoadPrefs() {
    sound = Prefs::Load(SOUND, true);
    speed = Prefs::Load(SPEED, 1.0f);
    boardType = Prefs::Load(BOARD_TYPE, 0);
    showBlockOutline = Prefs::Load(SHOW_BLOCK_OUTLINE, true);
    immediateBlockFall = Prefs::Load(IMMEDIATE_BLOCK_FALL, false);
    continuousMovement = Prefs::Load(CONTINUOUS_MOVEMENT, false);
    showArrowsUI = Prefs::Load(SHOW_ARROWS_UI, true);
    mGameStartedCount = Prefs::Load(GAME_STARTED_COUNT, 0);
    bannerClickCount = Prefs::Load(BANNER_CLICK_COUNT, 0);
    interstitialClickCount = Prefs::Load(INTERSTITIAL_CLICK_COUNT, 0);
    singleplayerGamesPlayed = Prefs::Load(SINGLEPLAYER_GAMES_PLAYED, 0);
    singleplayerGamesFinished = Prefs::Load(SINGLEPLAYER_GAMES_FINISHED, 0);
}

void GameManager::SavePrefs() {
    Prefs::Save(GAME_STARTED_COUNT, mGameStartedCount);
    Prefs::Save(BANNER_CLICK_COUNT, bannerClickCount);
    Prefs::Save(INTERSTITIAL_CLICK_COUNT, interstitialClickCount);
    Prefs::Save(SINGLEPLAYER_GAMES_PLAYED, singleplayerGamesPlayed);
    Prefs::Save(SINGLEPLAYER_GAMES_FINISHED, singleplayerGamesFinished);
    Prefs::SaveToDisk();
}

int GameManager::highscore() const { return Prefs::Load(HighscoreKey(boardType), 0); }
void GameManager::SetHighscore(int value) { Prefs::Save(HighscoreKey(boardType), value); }

int GameManager::selectedBlocks() const { return Prefs::Load(SELECTED_BLOCKS, 0); }
void GameManager::SetSelectedBlocks(int value) { Prefs::Save(SELECTED_BLOCKS, value); }

bool GameManager::isFirstGameStart() const { return Prefs::Load(FIRST_GAME_START, true); }

void GameManager::SetFirstGameStart(bool value) {
    Prefs::Save(FIRST_GAME_START, value);
    // The moment of the answer, as a file time; the system clock when none was given.
    platform::FileTime now = 0;
    if (const platform::IClock* clock = Prefs::clock()) {
        now = clock->NowFileTime();
    } else {
        const auto ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
            std::chrono::system_clock::now().time_since_epoch());
        now = ticks.count() + 116444736000000000LL;  // 1601 to 1970 in 100 ns steps
    }
    Prefs::Save(FIRST_GAME_START_AT, std::to_string(now));
}

bool GameManager::canShowFeedbackDialog() const {
    return Prefs::Load(CAN_SHOW_FEEDBACK_DIALOG, true) && singleplayerGamesFinished > 4;
}
void GameManager::SetCanShowFeedbackDialog(bool value) { Prefs::Save(CAN_SHOW_FEEDBACK_DIALOG, value); }

void GameManager::LoadScene(int index) {
    SavePrefs();
    engine::SceneManager::LoadScene(index);
}

void GameManager::LoadGameScene() {
    const int type = boardType;
    SavePrefs();
    engine::SceneManager::LoadScene(type + 1);
}

void GameManager::ReloadScene() {
    if (DialogManager* dm = dialogManager.get()) dm->HideAllDialogs();
    SavePrefs();
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneIndex());
}

void GameManager::PlayRowCompletedClip() {
    if (!sound) return;
    if (engine::AudioSource* src = audioSource.get()) src->PlayOneShot(rowCompletedClip, 0.3f);
}

void GameManager::PlayBlockPositionedClip() {
    if (!sound) return;
    if (engine::AudioSource* src = audioSource.get()) src->PlayOneShot(blockPositionedClip, 0.5f);
}
