// Privacy answers that cannot be read, from the player's settings file through the real
// program: no such answer is consent. The consent question comes back and the requests until
// then are non-personalised; an EU answer that cannot be read brings the EU question back.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fakes/temp_dir.h"

namespace {

struct Start {
    int exitCode = -1;
    std::string trace;
};

// One headless start of the menu on `settings` as the file in its data folder.
Start StartOn(const std::string& settings) {
    fakes::TempDir dir;
    std::filesystem::create_directory(dir / "data");
    fakes::WriteFileBytes(dir / "data" / "settings.json", settings);
    const std::string cmd = "'" + std::string(BLOCKFALL_EXE) + "' --headless --seed 1 --frames 10 --analytics off --data-dir '" +
                            (dir / "data").string() + "' --trace '" + (dir / "trace").string() + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    Start s;
    if (WIFEXITED(status)) s.exitCode = WEXITSTATUS(status);
    s.trace = fakes::ReadFileBytes(dir / "trace");
    return s;
}

// The settings of a returning EU player with a consent time, and the two answers as written.
std::string Settings(const std::string& euUser, const std::string& personalizedAds) {
    return R"({"first_game_start": 0, "first_game_start_at": "133000000000000000", "eu_user": )" + euUser +
           R"(, "eu_user_confirmed_at": "133000000000000000", "personalized_ads": )" + personalizedAds +
           R"(, "privacy_consent_given_at": "133000000000000000"})";
}

constexpr const char* kNoDialog = "";
constexpr const char* kConsentQuestion = R"({"e":"dialog","frame":0,"op":"show","name":"PrivacyPolicyDialog"})";
constexpr const char* kEuQuestion = R"({"e":"dialog","frame":0,"op":"show","name":"EuUserDialog"})";

TEST(UnreadablePrivacyAnswers, CountAsNotGivenAndNeverAsConsent) {
    const struct Case {
        const char* euUser;
        const char* personalizedAds;
        const char* dialog;  // the question shown at start, if any
        int npa;             // of the main screen's first request
    } cases[] = {
        // Readable answers, as the player gave them.
        {"1", "1", kNoDialog, 0},
        {"1", "0", kNoDialog, 1},
        {"0", "1", kNoDialog, 0},
        // A consent answer that cannot be read: asked again, non-personalised until then.
        {"1", "false", kConsentQuestion, 1},
        {"1", "\"0\"", kConsentQuestion, 1},
        {"1", "0.0", kConsentQuestion, 1},
        {"1", "null", kConsentQuestion, 1},
        {"1", "\"yes\"", kConsentQuestion, 1},
        {"1", "2", kConsentQuestion, 1},
        // An EU answer that cannot be read: the EU question again, and no plain requests.
        {"true", "0", kEuQuestion, 1},
        {"\"1\"", "0", kEuQuestion, 1},
        {"\"1\"", "null", kEuQuestion, 1},
        {"-3", "0", kEuQuestion, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("eu_user ") + c.euUser + ", personalized_ads " + c.personalizedAds);
        const Start s = StartOn(Settings(c.euUser, c.personalizedAds));
        ASSERT_EQ(s.exitCode, 0);
        for (const char* question : {kConsentQuestion, kEuQuestion})
            EXPECT_EQ(s.trace.find(question) != std::string::npos, question == c.dialog) << question << "\n"
                                                                                         << s.trace;
        const std::string load = R"({"e":"ad","frame":0,"placement":"interstitial","op":"load","npa":)" + std::to_string(c.npa) + "}";
        EXPECT_NE(s.trace.find(load), std::string::npos) << load << "\n"
                                                         << s.trace;
    }
}

}  // namespace
