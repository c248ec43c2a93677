#include "launch/run_session.h"

#include "app/link_opener.h"
#include "launch/game_setup.h"

#include <utility>

#include "app/main_thread_executor.h"
#include "engine/random.h"

namespace launch {

namespace {

std::uint64_t Seeded(std::uint64_t seed) {
    engine::Random::InitState(seed);
    return seed;
}

}  // namespace

bool RunSession::CurrentUrlOpener::Open(const std::string& url) {
    if (AppServices::current().urlOpener == this) return false;
    return LinkOpener::Open(url);  // a click on a promotion says what happened, as the game's links do
}

RunSession::RunSession(const AppServices& services, const RunSessionOptions& options)
    : mInstalled(services),
      mSeed(Seeded(options.seed)),
      mAds(options.ads, &mAdOpener, options.adDelivery),
      mWired(services) {
    mWired.rules = options.rules;
    mAds.SetPlayerSetup(CurrentPlayerSetup);  // our own promotions fit what the player has
    if (options.trace) mTrace.emplace(options.trace, mEngine, mSeed);
}

RunSession::~RunSession() {
    MainThreadExecutor::ClearAll();  // the queue is the process's; the next run starts clean
}

void RunSession::Wire(std::unique_ptr<OutsideServices> outside, const platform::IClock* clock) {
    mOutside = std::move(outside);
    if (mOutside) mOutside->Fill(mWired);
    mWired.adNetwork = &mAds;
    if (clock) mWired.clock = clock;
    mInstalledWired.emplace(mWired);
    TraceWriter* trace = this->trace();
    mGameTrace.emplace(trace);
    mAppTrace.emplace(trace);
    mPrivacyTrace.emplace(trace);
}

void RunSession::InstallBackEnd(platform::ITextRasterizer* text, platform::IAudioOutput* audio) {
    AppServices withBackEnd = mWired;
    withBackEnd.text = text;
    withBackEnd.audio = audio;
    mInstalledBackEnd.reset();
    mInstalledBackEnd.emplace(withBackEnd);
}

}  // namespace launch
