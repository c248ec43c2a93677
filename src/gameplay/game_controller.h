#pragma once
// Runs one game: the board, the falling and next pieces, the bag, the camera and the frame loop.
#include <array>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite_renderer.h"
#include "engine/text_label.h"
#include "gameplay/block.h"
#include "util/screen_util.h"

class GameOverDialog;
class QuitToMainMenuDialog;
class ObjectPooler;

class GameController : public engine::Component {
    ENGINE_COMPONENT(GameController)
public:
    static constexpr float REPEAT_DELAY = 0.15f;
    static constexpr float ROW_TOLERANCE = 0.1f;

    static inline engine::Ref<GameController> instance;

    // Set in the scene.
    int rows = 18;
    int cols = 10;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Ref<engine::Object>> blocks;
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<GameOverDialog> gameOverDialog;
    engine::Ref<engine::Object> blockOutlineParent;
    std::array<engine::Ref<engine::SpriteRenderer>, 4> blockOutline;
    engine::Ref<Block> testBlock;
    engine::Ref<engine::Object> arrowsUI;
    engine::Ref<QuitToMainMenuDialog> quitToMainMenuDialog;

    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    ENGINE_REFS(mainCamera, blocks, scoreText, gameOverDialog, blockOutlineParent, blockOutline, testBlock, arrowsUI,
                quitToMainMenuDialog)

    void BackButtonClick();
    // P on the desktop: pauses a game in play, or resumes it when the pause dialog is on top.
    void TogglePause();

    // State, readable by tests and the replay recorder.
    float speed() const { return mSpeed; }
    int score() const { return mScore; }
    int removedRowsCount() const { return mRemovedRowsCount; }
    // True once this game has ended (the manager's state is not: it stays Ended into a restart).
    bool isOver() const { return mOver; }
    bool speedUp() const { return mSpeedUp; }
    Block* currentBlock() const { return mCurrentBlock.get(); }
    Block* nextBlock() const { return mNextBlock.get(); }
    int currentRow() const { return mCurrentRow; }
    int currentColumn() const { return mCurrentColumn; }
    int currentEndRow() const { return mCurrentEndRow; }
    float endPosition() const { return mEndPosition; }
    engine::Vec3 initPosition() const { return mInitPosition; }
    const std::vector<int>& blocksList() const { return mBlocksList; }
    engine::Object* board(int row, int col) const;
    bool IsOccupied(int row, int col) const { return board(row, col) != nullptr; }
    bool IsRowFilled(int rowIndex) const;
    bool IsRowEmpty(int rowIndex) const;
    float GetCameraSize() const;
    static engine::Color GetColorForBlock(int blockType);
    bool CanBlockFit(const Block& block, int row, int col) const;
    int GetFreeRowPosition(int fromRow, int col) const;

    // Test seams: put a landed cell on the board; replace the falling piece by one of the
    // given type whose grid stands at (row, column), sunk fallenPastRow below the row's exact height.
    void SetBoardCell(int row, int col, engine::Object* cell);
    void SetCurrentBlockForTest(int type, int row, int column, float fallenPastRow = 0);

private:
    void InitCamera();
    void PopulateBlocksList();
    void SpawnBlock();
    Block* DrawNextBlock(int bagIndex);
    void HandleScreenOrientationChange(ScreenUtil::Orientation newOrientation);
    void HandleScreenResolutionChange(float width, float height);

    void TouchInput();
    void KeyboardInput();
    // One column left (direction < 0) or right (> 0) when the board lets it.
    void ShiftCurrentBlock(int direction);
    void RotateCurrentBlock();
    void SetCurrentBlockEndPosition();
    int GetCurrentBlockEndRow() const;

    void PositionCurrentBlock();
    void RemoveRow(int rowIndex);
    void MoveAboveRowsDown(int rowIndex);
    void GameOver();

    engine::Ref<engine::Object>& cell(int row, int col) { return mBoard[static_cast<std::size_t>(row * cols + col)]; }
    int RowOf(float y) const;

    float mSpeed = 1.0f;
    std::vector<engine::Ref<engine::Object>> mBoard;
    bool mSpeedUp = false;
    bool mContinuousMovement = false;
    int mScore = 0;
    int mRemovedRowsCount = 0;
    bool mOver = false;
    float mLastLeftMoveTime = 0;
    float mLastRightMoveTime = 0;
    engine::Ref<ObjectPooler> mObjectPooler;
    std::vector<int> mBlocksList;
    engine::Ref<Block> mCurrentBlock;
    engine::Ref<Block> mNextBlock;
    int mCurrentRow = 0;
    int mCurrentColumn = 0;
    int mCurrentEndRow = 0;
    engine::Vec3 mInitPosition;
    engine::Vec3 mNextBlockInitPosition;
    float mEndPosition = 0;
    std::vector<int> mPieceFingers;  // touches that began in the game, not on the UI
};
