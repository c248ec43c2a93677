#include "launch/trace_writer.h"

#include "util/float_text.h"

namespace launch {

void TraceWriter::OnGameStart(int rows, int cols, float speed) {
    std::fprintf(mOut, "{\"e\":\"start\",\"frame\":%llu,\"rows\":%d,\"cols\":%d,\"seed\":%llu,\"speed\":%s}\n", Frame(), rows,
                 cols, static_cast<unsigned long long>(mSeed), FloatText(speed).c_str());
}

void TraceWriter::OnSpawn(int type, int nextType, int draw, int bagCount) {
    std::fprintf(mOut, "{\"e\":\"spawn\",\"frame\":%llu,\"type\":%d,\"next\":%d,\"draw\":%d,\"bag\":%d}\n", Frame(), type,
                 nextType, draw, bagCount);
}

void TraceWriter::OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                         const std::vector<std::string>& board) {
    std::fprintf(mOut,
                 "{\"e\":\"land\",\"frame\":%llu,\"type\":%d,\"col\":%d,\"row\":%d,\"removed\":%d,\"score\":%d,"
                 "\"speed\":%s,\"rows\":%d,\"board\":[",
                 Frame(), type, col, row, removed, score, FloatText(speed).c_str(), totalRows);
    for (std::size_t i = 0; i < board.size(); ++i) std::fprintf(mOut, "%s\"%s\"", i ? "," : "", board[i].c_str());
    std::fputs("]}\n", mOut);
}

void TraceWriter::OnGameOver(int score, int highscore, bool isNew) {
    std::fprintf(mOut, "{\"e\":\"gameover\",\"frame\":%llu,\"score\":%d,\"highscore\":%d,\"new\":%s}\n", Frame(), score,
                 highscore, isNew ? "true" : "false");
}

}  // namespace launch
