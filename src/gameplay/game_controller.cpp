/*
 * Runs one game, from filling the bag of pieces to the game over dialog. OnStart draws a first
 * piece and SpawnBlock makes it current while drawing the next one. Each frame OnUpdate takes
 * input, lets the piece fall and hands it to PositionCurrentBlock once it reaches mEndPosition;
 * that stores its parts in the board, removes full rows, scores, and spawns again or ends the
 * game. Row 0 is the top, and a cell is half a world unit. A change of the piece's column or shape
 * must be followed by SetCurrentBlockEndPosition, because landing relies on the end row and height
 * it stores.
 */
#include "gameplay/game_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "ads/ads_manager.h"
#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/prefs.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/game_over_dialog.h"
#include "dialogs/quit_to_main_menu_dialog.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui_system.h"
#include "gameplay/board_geometry.h"
#include "gameplay/game_trace.h"
#include "gameplay/object_pooler.h"
#include "util/number_format.h"
#include "util/saturating.h"

namespace Input = engine::Input;
using engine::Key;
using engine::Object;
using engine::Vec3;

namespace {
constexpr const char* kScoreFormat = "Score: ";
constexpr const char* kHighscoreFormat = "Highscore: ";

// Rounds a float to the nearest integer, an exact half to the even one; beyond the int range it saturates.
int RoundHalfEven(float v) {
    // NaN fails both comparisons below, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    // Two to the power 31 is exact as a float, while INT_MAX is not, so the limits are tested
    // against the power of two.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    const float floor = std::floor(v);
    const float diff = v - floor;
    long long r = static_cast<long long>(floor);
    // 2.5 stays at 2 because 2 is even; 3.5 goes up to 4.
    if (diff > 0.5f || (diff == 0.5f && (r % 2 != 0))) ++r;
    return static_cast<int>(r);
}

// A piece is at most four cells high, so one landing removes no more than four rows. Several rows
// at once pay more than the same rows one by one.
int BasePoints(int removed) {
    switch (removed) {
        case 1: return 200;
        case 2: return 1000;
        case 3: return 4000;
        case 4: return 20000;
        default: return 0;
    }
}
}  // namespace

// Cells are stored row by row. A position off the board, or a call before OnStart has sized it,
// gives null.
Object* GameController::board(int row, int col) const {
    if (row < 0 || row >= rows || col < 0 || col >= cols || mBoard.empty()) return nullptr;
    return mBoard[static_cast<std::size_t>(row * cols + col)].get();
}

void GameController::SetBoardCell(int row, int col, Object* c) {
    if (row < 0 || row >= rows || col < 0 || col >= cols || mBoard.empty()) return;
    cell(row, col) = c;
}

// --- creation and start ------------------------------------------------------------

void GameController::OnCreated() {
    instance = this;
    GameManager* gm = GameManager::instance();
    mSpeed = gm ? gm->speed : 1.0f;

    const int set = gm ? gm->selectedBlocks() : 0;
    // Sets count from 0 and their resource names from 1, so set 0 loads blocks_1.
    std::vector<const engine::Sprite*> sprites = engine::Resources::LoadAll("blocks_" + std::to_string(set + 1));
    if (sprites.size() < blocks.size()) {
        engine::Engine::Warn("block set " + std::to_string(set + 1) + " has too few pictures; using the first set");
        sprites = engine::Resources::LoadAll("blocks_1");
    }
    // The pictures go onto the templates, so the pieces copied from them later carry the chosen
    // set. Picture i belongs to template i. The second bound matters when the fallback set is
    // short as well.
    for (std::size_t i = 0; i < blocks.size() && i < sprites.size(); ++i) {
        Object* tmpl = blocks[i].get();
        Block* b = tmpl ? tmpl->GetComponent<Block>() : nullptr;
        if (!b) continue;
        for (const auto& part : b->parts)
            if (Object* p = part.get())
                if (auto* r = p->GetComponent<engine::SpriteRenderer>()) r->sprite = sprites[i];
    }
    mObjectPooler = object()->GetComponent<ObjectPooler>();
}

void GameController::OnEnabled() {
    GameManager::OnScreenOrientationChanged.Subscribe(this, &GameController::HandleScreenOrientationChange);
    // Only a desktop window raises this: a new size frames the board again, as a turn does.
    GameManager::OnScreenResolutionChanged.Subscribe(this, &GameController::HandleScreenResolutionChange);
}

// Mirrors OnEnabled, so a disabled controller is no longer called when the window changes.
void GameController::OnDisabled() {
    GameManager::OnScreenOrientationChanged.Unsubscribe(this, &GameController::HandleScreenOrientationChange);
    GameManager::OnScreenResolutionChanged.Unsubscribe(this, &GameController::HandleScreenResolutionChange);
}

void GameController::OnStart() {
    GameManager* gm = GameManager::instance();
    InitCamera();
    mBoard.assign(static_cast<std::size_t>(rows * cols), {});
    mBlocksList.clear();
    // The bag holds each template twice and is refilled only once empty, so it does not outgrow
    // this: 7 templates make 14 entries.
    mBlocksList.reserve(blocks.size() * 2);
    mPieceFingers.reserve(16);
    PopulateBlocksList();
    if (GameTraceSink* trace = GameTraceSink::installed()) trace->OnGameStart(rows, cols, mSpeed);

    if (!mBlocksList.empty()) {
        // SpawnBlock promotes the waiting piece, so one has to be drawn before the first call.
        const int a = engine::Random::Range(0, static_cast<int>(mBlocksList.size()));
        DrawNextBlock(a);  // this first entry stays in the bag
        SpawnBlock();
    }

    if (gm && gm->showBlockOutline)
        for (const auto& r : blockOutline)
            if (r) r->object()->SetActive(true);
    // Without a game manager the arrows are shown.
    if (Object* arrows = arrowsUI.get()) arrows->SetActive(gm ? gm->showArrowsUI : true);
    mContinuousMovement = gm && gm->continuousMovement;
    if (gm) SaturatingIncrement(gm->singleplayerGamesPlayed);
    Analytics::LevelStart();
    if (AdsManager* ads = GameManager::ads.get()) ads->HideBanner();
}

// Also runs after a turn or resize, and works out the size afresh each time, so repeated calls do
// not add up.
void GameController::InitCamera() {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    cam->object()->SetPosition(board_geometry::kCameraPosition);
    float size = GetCameraSize();
    if (ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait) {
        const float aspect = static_cast<float>(ScreenUtil::width()) / static_cast<float>(ScreenUtil::height());
        // The table sizes suit a 9:16 screen. A narrower one needs more height to keep the board's
        // full width: at aspect 0.45 the size 5 becomes 6.25, and the half-width stays 2.8125.
        if (aspect < 0.5625f) size *= 0.5625f / aspect;
    }
    cam->orthographicSize = size;
}

float GameController::GetCameraSize() const { return board_geometry::CameraSize(cols, rows); }

void GameController::HandleScreenOrientationChange(ScreenUtil::Orientation) { InitCamera(); }
void GameController::HandleScreenResolutionChange(float, float) { InitCamera(); }

// Adds two entries per template, so every kind of piece turns up twice in a full bag.
void GameController::PopulateBlocksList() {
    const int n = static_cast<int>(blocks.size());
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < n; ++i) mBlocksList.push_back(i);
}

// The index is a place in the bag, whose entry names the template; it must be in range. The entry
// is left in the bag, and removing it is up to the caller.
Block* GameController::DrawNextBlock(int bagIndex) {
    const Object* tmpl = blocks[static_cast<std::size_t>(mBlocksList[static_cast<std::size_t>(bagIndex)])].get();
    Object* copy = engine::Instantiate(tmpl);
    if (!copy) return nullptr;
    // The templates stand where a 10 x 18 board needs them. A 14 x 28 board moves the start by -1
    // in x and 2.5 in y.
    const Vec3 at = tmpl->position() + Vec3{board_geometry::OffsetX(cols), board_geometry::OffsetY(rows), 0.0f};
    copy->SetPosition(at);
    mNextBlock = copy->GetComponent<Block>();
    // Kept apart because the copy is moved to the preview spot, and SpawnBlock has to bring it
    // back here.
    mNextBlockInitPosition = at;
    return mNextBlock.get();
}

void GameController::SpawnBlock() {
    mCurrentBlock = mNextBlock;
    mInitPosition = mNextBlockInitPosition;
    Block* current = mCurrentBlock.get();
    if (!current) return;
    // Undoes the half size and the place of the preview.
    current->object()->SetLocalScale({1, 1, 1});
    current->object()->SetPosition(mInitPosition);
    mCurrentRow = 0;
    mCurrentColumn = Block::SpawnColumn(current->type);
    // Reads the row, column and shape, so it comes after they are set.
    SetCurrentBlockEndPosition();

    const int bagCount = static_cast<int>(mBlocksList.size());
    const int i = engine::Random::Range(0, bagCount);
    // The new preview is drawn before its entry is erased, since DrawNextBlock looks the entry up.
    if (Block* next = DrawNextBlock(i)) {
        next->object()->SetLocalScale({0.5f, 0.5f, 1.0f});
        next->object()->SetPosition(board_geometry::NextPiecePosition(rows, cols));
    }
    mBlocksList.erase(mBlocksList.begin() + i);
    // Refilling at once means the next draw does not meet an empty bag.
    if (mBlocksList.empty()) PopulateBlocksList();
    if (GameTraceSink* trace = GameTraceSink::installed()) trace->OnSpawn(current->type, mNextBlock ? mNextBlock->type : -1, i, bagCount);
}

void GameController::BackButtonClick() {
    if (DialogManager* dm = GameManager::dialogManager.get()) dm->ShowDialog(quitToMainMenuDialog.get());
}

// The desktop's pause key: it opens the pause dialog over play and closes it again, and leaves
// every other dialog (game over, ads, questions) to its own keys.
void GameController::TogglePause() {
    DialogManager* dm = GameManager::dialogManager.get();
    if (!dm) return;
    if (!dm->isActiveDialog()) {
        // GameOver clears the current piece, so the pause dialog cannot be opened by this key
        // after the end.
        if (mCurrentBlock) dm->ShowDialog(quitToMainMenuDialog.get());
    } else if (dm->activeDialog() == quitToMainMenuDialog.get()) {
        dm->Back();
    }
}

// --- the frame loop -------------------------------------------------------------------

int GameController::RowOf(float y) const {
    // Rows change halfway between two heights, as the quarter unit is half a cell. A fall of 0.25
    // is still row 0, 0.3 is row 1 and 1.0 is row 2.
    return static_cast<int>(std::ceil((mInitPosition.y - y - 0.25f) * 2.0f));
}

void GameController::OnUpdate() {
    // Handled before the check for a piece, so Escape still works on dialogs once the game is
    // over.
    if (Input::GetKeyDown(Key::Escape)) {
        if (DialogManager* dm = GameManager::dialogManager.get()) {
            if (dm->isActiveDialog())
                dm->Back();
            else
                dm->ShowDialog(quitToMainMenuDialog.get());
        }
    }
    if (Input::GetKeyDown(Key::P)) TogglePause();
    Block* current = mCurrentBlock.get();
    if (!current) return;
    // Losing the focus opens the pause dialog only when no other dialog is up, so it does not
    // cover one already showing.
    if (AppServices::current().rules.pauseWhenFocusLost && Input::focusLost())
        if (DialogManager* dm = GameManager::dialogManager.get(); dm && !dm->isActiveDialog())
            dm->ShowDialog(quitToMainMenuDialog.get());

    // A paused game takes no input: the piece stays as it was while a dialog is open.
    const DialogManager* dialogs = GameManager::dialogManager.get();
    if (!dialogs || !dialogs->isActiveDialog()) {
        if (Input::touchCount() > 0)
            TouchInput();
        else
            KeyboardInput();
    }
    current = mCurrentBlock.get();
    if (!current) return;
    Object* piece = current->object();

    GameManager* gm = GameManager::instance();
    // The immediate fall sets the piece at its end height and lands it in the same frame. Clearing
    // mSpeedUp afterwards keeps the next piece from dropping too, and the return matters because
    // the current piece has already changed.
    if (mSpeedUp && gm && gm->immediateBlockFall) {
        Vec3 p = piece->position();
        p.y = mEndPosition;
        piece->SetPosition(p);
        PositionCurrentBlock();
        mSpeedUp = false;
        return;
    }

    // World units per second: a speed of 1 is two rows a second, and the speeded-up fall is
    // twenty.
    const float v = mSpeedUp ? 10.0f : mSpeed;
    Vec3 p = piece->position();
    p.y = p.y - engine::Time::deltaTime() * v;
    piece->SetPosition(p);
    mCurrentRow = RowOf(p.y);

    if (!(p.y > mEndPosition)) {
        // A long frame can carry the piece past its end height. Setting it back lines its parts up
        // with the grid before they are stored.
        p.y = mEndPosition;
        piece->SetPosition(p);
        PositionCurrentBlock();
    }
}

// --- input ------------------------------------------------------------------------------

void GameController::TouchInput() {
    // The screen is split into zones: the outer quarters move the piece, the bottom third between
    // them speeds it up and the rest turns it. On 1080 x 1920 that is x below 270, x above 810 and
    // y below 640.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    for (int t = 0; t < Input::touchCount(); ++t) {
        const engine::Touch& touch = Input::GetTouch(t);
        const bool began = touch.phase == engine::TouchPhase::Began;
        const bool ended = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Cancelled;
        // A touch is the piece's only when it began in the game, not on a button or a dialog;
        // whatever it does later (a held move, the lift) follows from that.
        const auto mine = std::find(mPieceFingers.begin(), mPieceFingers.end(), touch.fingerId);
        if (began) {
            // A touch that starts on the UI is not recorded, so its later phases are ignored by
            // the test below.
            if (engine::UiRaycast(object()->engine(), touch.position)) continue;
            if (mine == mPieceFingers.end()) mPieceFingers.push_back(touch.fingerId);
        } else if (mine == mPieceFingers.end()) {
            continue;
        } else if (ended) {
            // The lift is forgotten here but still runs through the zones, where it ends a
            // speeded-up fall.
            mPieceFingers.erase(mine);
        }
        // With continuous movement a held finger asks again each frame, and ShiftCurrentBlock
        // spaces out the steps.
        if (touch.position.x < 0.25f * w && (mContinuousMovement || began)) {
            ShiftCurrentBlock(-1);
        } else if (touch.position.x > 0.75f * w && (mContinuousMovement || began)) {
            ShiftCurrentBlock(+1);
        } else if (touch.position.y < h / 3.0f) {
            if (began && !mSpeedUp)
                mSpeedUp = true;
            else if (ended)
                mSpeedUp = false;
        } else if (began) {
            RotateCurrentBlock();
        }
    }
}

void GameController::KeyboardInput() {
    if (Input::GetKeyDown(Key::Space)) RotateCurrentBlock();
    // Left wins when both directions are held.
    if (Input::GetKeyDown(Key::Left) || (Input::GetKey(Key::Left) && mContinuousMovement))
        ShiftCurrentBlock(-1);
    else if (Input::GetKeyDown(Key::Right) || (Input::GetKey(Key::Right) && mContinuousMovement))
        ShiftCurrentBlock(+1);
    // Reacts to the press and the release, not to the key being held. After an immediate fall has
    // cleared mSpeedUp, a Down still held therefore does not drop the next piece.
    if (Input::GetKeyDown(Key::Down))
        mSpeedUp = true;
    else if (Input::GetKeyUp(Key::Down))
        mSpeedUp = false;
}

// Moves the piece one column if the wall, the repeat delay and the board allow it. Nothing about
// the piece changes until all tests have passed.
void GameController::ShiftCurrentBlock(int direction) {
    Block* b = mCurrentBlock.get();
    if (!b || direction == 0) return;
    const bool left = direction < 0;
    if (left ? mCurrentColumn == 0 : mCurrentColumn + b->width() == cols) return;
    const float now = engine::Time::time();
    // Each direction has its own time, so a step to one side does not delay a step to the other.
    float& lastMove = left ? mLastLeftMoveTime : mLastRightMoveTime;
    if (mContinuousMovement && now < lastMove + REPEAT_DELAY) return;
    lastMove = now;
    const int step = left ? -1 : 1;
    Object* piece = b->object();
    // How far the piece is below the exact height of its row, negative while it is still above.
    // After a fall of 0.8 the row is 2 and this is -0.2, so the piece still reaches into row 1.
    const float fallenPast = (mInitPosition.y - piece->position().y) - 0.5f * static_cast<float>(mCurrentRow);
    // The column just beside the piece, for a cell of the row above that it has not fallen clear of yet.
    const int beside = left ? mCurrentColumn - 1 : mCurrentColumn + b->width();
    for (int r = 0; r < b->height(); ++r) {
        for (int c = 0; c < b->width(); ++c) {
            // Only the leading cell of each run of the row meets the board.
            const int ahead = c + step;
            if (!b->IsOccupied(r, c) || (ahead >= 0 && ahead < b->width() && b->IsOccupied(r, ahead))) continue;
            if (IsOccupied(mCurrentRow + r, mCurrentColumn + ahead)) return;
            // Row 0 has no row above it, so this test starts at row 1.
            if (mCurrentRow >= 1 && IsOccupied(mCurrentRow + r - 1, beside) && fallenPast < ROW_TOLERANCE) return;
        }
    }
    mCurrentColumn += step;
    Vec3 p = piece->position();
    p.x = left ? p.x - 0.5f : p.x + 0.5f;
    piece->SetPosition(p);
    // The stack under the new column may have another height.
    SetCurrentBlockEndPosition();
}

// Tries the turn on testBlock first, so a turn that does not fit leaves the real piece untouched.
void GameController::RotateCurrentBlock() {
    Block* b = mCurrentBlock.get();
    Block* test = testBlock.get();
    if (!b || !test) return;
    test->type = b->type;
    test->SetOccupiedPositions();
    int shift = test->Rotate();
    int col = mCurrentColumn + shift;
    if (col < 0)
        col = 0;
    else if (col + test->width() >= cols)
        col = cols - test->width();
    if (!CanBlockFit(*test, mCurrentRow, col)) return;

    // From here the real piece repeats what the trial did, and its world position follows the
    // corrected column.
    shift = b->Rotate();
    mCurrentColumn += shift;
    Object* piece = b->object();
    if (mCurrentColumn < 0) {
        Vec3 p = piece->position();
        p.x = p.x + 0.5f;
        piece->SetPosition(p);
        mCurrentColumn = 0;
    } else if (mCurrentColumn + b->width() >= cols) {
        Vec3 p = piece->position();
        // Half a unit for each column over the edge. Column 8 with width 4 on 10 columns is 2
        // over, so x drops by 1; a piece that just touches the wall moves by 0.
        p.x = p.x - 0.5f * static_cast<float>(mCurrentColumn + b->width() - cols);
        piece->SetPosition(p);
        mCurrentColumn = cols - b->width();
    }
    SetCurrentBlockEndPosition();
}

// Tests the right and bottom edges for the shape's whole box and the board only for its filled
// cells. The left edge is not tested, so the caller must pass a column of at least 0.
bool GameController::CanBlockFit(const Block& block, int row, int col) const {
    for (int r = 0; r < block.height(); ++r) {
        for (int c = 0; c < block.width(); ++c) {
            if (row + r >= rows || col + c >= cols) return false;
            if (block.IsOccupied(r, c) && IsOccupied(row + r, col + c)) return false;
        }
    }
    return true;
}

void GameController::SetCurrentBlockEndPosition() {
    Block* b = mCurrentBlock.get();
    if (!b) return;
    mCurrentEndRow = GetCurrentBlockEndRow();
    // Turns the end row into the height of the piece's object. For a square ending in row 18 of 20
    // this is 1 - 4.75 - 0.5 = -4.25, which puts its upper cells at -4, the centre of row 18.
    mEndPosition = static_cast<float>(rows - mCurrentEndRow) * 0.5f + (Block::LandingOffset(b->type) - board_geometry::OffsetY(rows));
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->showBlockOutline) return;
    // The outline takes the piece's x and its end height. Its parts copy the local positions of
    // the real ones, so it has the same shape after every turn.
    if (Object* parent = blockOutlineParent.get()) parent->SetPosition({b->object()->position().x, mEndPosition, 0.0f});
    const engine::Color color = GetColorForBlock(b->type);
    for (std::size_t i = 0; i < blockOutline.size(); ++i) {
        engine::SpriteRenderer* r = blockOutline[i].get();
        Object* part = b->parts[i].get();
        if (!r || !part) continue;
        r->object()->SetLocalPosition(part->localPosition());
        r->color = color;
    }
}

// Finds the row where the top of the shape comes to rest. Each column of the shape gives a limit
// from its lowest filled cell, and the smallest limit holds. For type 7 over an empty board of 18
// rows the columns give 17, 16 and 17, so the result is 16.
int GameController::GetCurrentBlockEndRow() const {
    const Block* b = mCurrentBlock.get();
    int result = -1;
    for (int c = 0; c < b->width(); ++c) {
        int bottom = 0;
        for (int r = 0; r < b->height(); ++r)
            if (b->IsOccupied(r, c)) bottom = r;
        // The search starts just below the column's lowest cell, so the piece cannot end higher
        // than it is now.
        const int free = GetFreeRowPosition(mCurrentRow + bottom + 1, mCurrentColumn + c);
        if (free == -1) return -1;
        const int e = free - bottom;
        if (result == -1 || e < result) result = e;
    }
    return result;
}

// Returns the row above the first occupied cell at or below fromRow, or the last row when the
// column is free down to the floor. Gaps hidden under that cell are not considered.
int GameController::GetFreeRowPosition(int fromRow, int col) const {
    for (int row = fromRow;; ++row) {
        if (row >= rows) return rows - 1;
        if (IsOccupied(row, col)) return row - 1;
    }
}

// The type ranges are those of Block::FamilyOf, so a turn keeps the colour. Type 0 and unknown
// types get the last one.
engine::Color GameController::GetColorForBlock(int blockType) {
    if (blockType == 1 || blockType == 2) return engine::Color::FromRgb255(0, 198, 0);
    if (blockType == 3 || blockType == 4) return engine::Color::FromRgb255(0, 209, 255);
    if (blockType == 5 || blockType == 6) return engine::Color::FromRgb255(203, 0, 0);
    if (blockType >= 7 && blockType <= 10) return engine::Color::FromRgb255(255, 150, 0);
    if (blockType >= 11 && blockType <= 14) return engine::Color::FromRgb255(215, 215, 0);
    if (blockType >= 15 && blockType <= 18) return engine::Color::FromRgb255(175, 0, 255);
    return engine::Color::FromRgb255(0, 92, 255);
}

// --- landing, rows and game over ----------------------------------------------------------

bool GameController::IsRowFilled(int rowIndex) const {
    for (int c = 0; c < cols; ++c)
        if (!IsOccupied(rowIndex, c)) return false;
    return true;
}

bool GameController::IsRowEmpty(int rowIndex) const {
    for (int c = 0; c < cols; ++c)
        if (IsOccupied(rowIndex, c)) return false;
    return true;
}

void GameController::PositionCurrentBlock() {
    Block* b = mCurrentBlock.get();
    if (!b) return;
    // With a negative end row there is no place on the board to store the cells.
    if (mCurrentEndRow < 0) {
        GameOver();
        return;
    }
    int i = 0, n = 0;
    for (int r = 0; r < b->height(); ++r) {
        for (int c = 0; c < b->width(); ++c) {
            if (!b->IsOccupied(r, c)) continue;
            // The part number counts filled cells in the same order as Block::PartLocalPosition,
            // which is why each part ends up in the cell it is seen in.
            cell(mCurrentEndRow + r, mCurrentColumn + c) = b->parts[static_cast<std::size_t>(i)];
            ++i;
        }
        if (IsRowFilled(mCurrentEndRow + r)) {
            // Going from the top row down keeps the numbering right: a removal shifts only the
            // rows above, and the rows of the piece still to be stored lie below. The piece stays
            // readable afterwards, since destroyed objects last until the frame ends.
            RemoveRow(mCurrentEndRow + r);
            ++n;
        }
    }
    GameManager* gm = GameManager::instance();
    if (n >= 1) {
        // Wider boards pay more, by half their columns. Two rows at speed 1 on 10 columns give
        // 1000 * 5 = 5000.
        const float points = mSpeed * static_cast<float>(BasePoints(n) * (cols / 2));
        mScore = SaturatingAdd(mScore, RoundHalfEven(points));
        if (engine::TextLabel* label = scoreText.get()) label->text = std::to_string(mScore);
        mRemovedRowsCount += n;
        if (mRemovedRowsCount > 10) mSpeed = (gm ? gm->speed : 1.0f) + static_cast<float>(n) / 20.0f;
        if (gm) gm->PlayRowCompletedClip();
    }
    if (GameTraceSink* trace = GameTraceSink::installed()) {
        // The picture is built only for an installed sink, and shows the board after full rows are
        // gone and before the next piece appears.
        std::vector<std::string> picture(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '.'));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (IsOccupied(r, c)) picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
        trace->OnLand(b->type, mCurrentColumn, mCurrentEndRow, n, mScore, mSpeed, mRemovedRowsCount, picture);
    }
    // A piece that comes to rest with its top in row 0 ends the game, even if it has just
    // completed a row.
    if (mCurrentEndRow > 0) {
        if (gm) gm->PlayBlockPositionedClip();
        SpawnBlock();
    } else {
        GameOver();
    }
}

// Empties the row cell by cell, with an effect for each if the pool has one to give, and then lets
// the rows above drop.
void GameController::RemoveRow(int rowIndex) {
    for (int c = 0; c < cols; ++c) {
        Object* cellObj = board(rowIndex, c);
        if (!cellObj) continue;
        if (ObjectPooler* pool = mObjectPooler.get()) {
            if (Object* effect = pool->GetPooledObject()) {
                effect->SetPosition(cellObj->position());
                effect->SetActive(true);
            }
        }
        // Hidden at once, because the object itself exists until the end of the frame.
        cellObj->SetActive(false);
        // Cells already taken out this frame are still children until the frame ends; they do not count.
        Object* piece = cellObj->parent();
        int others = 0;
        if (piece)
            for (Object* child : piece->children())
                if (child != cellObj && !child->destroyed()) ++others;
        // The last remaining cell takes its piece with it, so no empty parent stays in the scene;
        // until then only the cell goes.
        engine::Destroy(piece && others == 0 ? piece : cellObj);
        cell(rowIndex, c) = nullptr;
    }
    if (rowIndex > 0) MoveAboveRowsDown(rowIndex);
}

// Works upwards from the row above the gap, so each row moves into one that is already empty.
// Going down from the top would overwrite cells not yet moved.
void GameController::MoveAboveRowsDown(int rowIndex) {
    for (int r = rowIndex - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c) {
            Object* cellObj = board(r, c);
            if (!cellObj || !cellObj->activeSelf()) continue;
            cell(r + 1, c) = cell(r, c);
            cell(r, c) = nullptr;
            // Cells of one piece can lie on both sides of the removed row, so each part moves on
            // its own. Half a local unit is one row because SpawnBlock sets the piece's scale to
            // 1.
            Vec3 p = cellObj->localPosition();
            p.y = p.y - 0.5f;
            cellObj->SetLocalPosition(p);
        }
    }
}

void GameController::GameOver() {
    GameManager* gm = GameManager::instance();
    if (gm) gm->gameState = GameManager::GameState::Ended;
    mOver = true;
    // Without a current piece OnUpdate stops early, so nothing falls or takes input any more.
    mCurrentBlock = nullptr;
    for (const auto& r : blockOutline)
        if (r) r->object()->SetActive(false);
    if (gm) SaturatingIncrement(gm->singleplayerGamesFinished);

    // Read before the new record is stored, so the comparison and the texts use the old one.
    const int best = gm ? gm->highscore() : 0;
    // Equalling the record does not count as a new one.
    const bool isNew = mScore > best;
    GameOverDialog* dialog = gameOverDialog.get();
    if (dialog) {
        dialog->newHighscore = isNew;
        if (engine::TextLabel* t = dialog->scoreText.get()) t->text = kScoreFormat + FormatGroupedInt(mScore);
        if (engine::TextLabel* t = dialog->highscoreText.get())
            t->text = isNew ? std::string(GameOverDialog::NEW_HIGHSCORE_TEXT) : kHighscoreFormat + FormatGroupedInt(best);
    }
    if (isNew && gm) {
        gm->SetHighscore(mScore);
        Prefs::SaveToDisk();  // a record must survive the app dying at the dialog
    }
    if (GameTraceSink* trace = GameTraceSink::installed()) trace->OnGameOver(mScore, isNew ? mScore : best, isNew);
    // Shown last, when its texts and flag are filled in.
    if (DialogManager* dm = GameManager::dialogManager.get()) dm->ShowDialog(dialog);
}

// Puts a chosen piece at an exact place in mid-fall. Templates are looked up by the first type of
// their family, so a copy has to be given the wanted orientation afterwards. With no matching
// template the current piece is kept.
void GameController::SetCurrentBlockForTest(int type, int row, int column, float fallenPastRow) {
    const Object* tmpl = nullptr;
    for (const auto& ref : blocks)
        if (const Object* o = ref.get(); o && o->GetComponent<Block>() && o->GetComponent<Block>()->type == Block::FamilyOf(type))
            tmpl = o;
    if (!tmpl) return;
    if (Block* old = mCurrentBlock.get()) engine::Destroy(old->object());
    Object* copy = engine::Instantiate(tmpl);
    Block* b = copy->GetComponent<Block>();
    b->type = type;
    for (int i = 0; i < 4; ++i)
        if (Object* p = b->parts[static_cast<std::size_t>(i)].get()) p->SetLocalPosition(Block::PartLocalPosition(type, i));
    b->SetOccupiedPositions();
    const engine::Vec2 origin = Block::PartOrigin(type);
    const float colX = board_geometry::Column0X(cols) + 0.5f * static_cast<float>(column);
    const float row0Y = board_geometry::Row0Y(rows);
    // Works back to where the piece would have stood in row 0, since RowOf and ShiftCurrentBlock
    // measure the fall from there. On 10 columns, a square in column 4 has its left cells at -0.25
    // and its object at x = 0.
    mInitPosition = {colX - origin.x, row0Y - origin.y, 0.0f};
    copy->SetPosition({mInitPosition.x, mInitPosition.y - 0.5f * static_cast<float>(row) - fallenPastRow, 0.0f});
    mCurrentBlock = b;
    mCurrentRow = row;
    mCurrentColumn = column;
    SetCurrentBlockEndPosition();
}
