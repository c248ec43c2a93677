// The privacy questions with their dialogs and templates: what is stored, what is reported,
// which dialog comes next, and what the ad requests carry afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/privacy_dialogs.h"
#include "engine/button.h"
#include "engine/rect_transform.h"
#include "privacy/eu_user_dialog.h"
#include "privacy/privacy_consent.h"
#include "privacy/privacy_policy_dialog.h"
#include "support/ads_world.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;

// Plays the privacy questions against a scripted ad network, a test clock and an in-memory store,
// from the first EU question to a later change of mind. PrivacyConsent decides which dialog opens,
// Press answers it, and the tests then read the stored answers, the analytics, the ad calls and
// the npa flag of each request. Boot has to run before a dialog is asked for, because it builds
// the dialog templates. The Take functions hand over what was recorded and empty the record, so a
// test calls them once to drop earlier entries and again to check new ones.
class Privacy : public support::AdsWorld {
public:
    void Boot() {
        Start();
        content::BuildPrivacyDialogTemplates(*engine, dm());
    }
    // A new run on the same stored answers, as the next start of the app.
    void Restart() {
        // The fixture is taken down and set up by hand within one test. The tests rely on the
        // stored answers surviving this, while net.Reset drops the earlier run's requests so that
        // npaOfLoads starts empty.
        TearDown();
        SetUp();
        net.Reset();
        Boot();
    }
    DialogWindow* top() { return dm().activeDialog(); }
    // Gives "none" when no dialog is open, so the name can be asked for without checking top()
    // first.
    std::string TopName() { return top() ? top()->object()->name() : "none"; }
    // Presses a button of the top dialog by name, as a tap would.
    void Press(const char* button) {
        ASSERT_NE(top(), nullptr);
        engine::Object* b = top()->object()->FindChild(std::string("Backdrop/Content/") + button);
        ASSERT_NE(b, nullptr) << button;
        // Click is called on the component directly, without a tap position. The Step after it
        // lets the frame finish, so a dialog closed by the press is gone when Press returns.
        b->GetComponent<engine::Button>()->Click();
        Step();
    }
    std::optional<std::string> Stored(const char* key) { return store.GetString(key, std::nullopt); }
    // The default of -1 keeps a missing answer, or one that is not an int, apart from the real
    // answers 0 and 1.
    int StoredInt(const char* key) { return store.GetInt(key, -1); }
    // Times are stored as decimal text, so the clock's file time is turned into the same form for
    // comparing.
    std::string Now() { return std::to_string(clock.NowFileTime()); }
};

TEST_F(Privacy, FreshInstallAnswerNo) {
    Boot();
    PrivacyConsent::ShowStartDialog();
    Step();
    ASSERT_NE(dynamic_cast<EuUserDialog*>(top()), nullptr);
    // Drops what start-up recorded, so the lists below hold only the effects of the answer.
    TakeAnalytics();
    TakeCalls();
    Press(content::kEuNoButton);
    EXPECT_EQ(StoredInt("first_game_start"), 0);
    EXPECT_EQ(Stored("first_game_start_at"), Now());
    EXPECT_EQ(StoredInt("eu_user"), 0);
    EXPECT_EQ(Stored("eu_user_confirmed_at"), Now());
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy eu_user=false"}));
    // The banner is created and loaded only once the question is answered.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"banner create bottom", "banner load"}));
    EXPECT_EQ(top(), nullptr);  // no consent dialog
    Restart();
    PrivacyConsent::ShowStartDialog();
    EXPECT_EQ(top(), nullptr);
    ads().LoadInterstitial();
    // A player outside the EU gets plain requests, without the non-personalised flag, and is not
    // asked again after a restart.
    EXPECT_EQ(net.npaOfLoads, (std::vector<bool>{false}));
}

TEST_F(Privacy, FreshInstallAnswerYesThenChoose) {
    Boot();
    PrivacyConsent::ShowStartDialog();
    // This reference does not keep the object alive: it tests false once the dialog is destroyed,
    // which is checked below.
    engine::Ref<engine::Object> euDialog = top()->object();
    TakeAnalytics();
    Press(content::kEuYesButton);
    // The consent dialog opens over the EU question, which is gone after the frame.
    ASSERT_NE(dynamic_cast<PrivacyPolicyDialog*>(top()), nullptr);
    // rfind with position 0 is a prefix test, so anything appended to the template's name does not
    // matter.
    EXPECT_EQ(top()->object()->name().rfind("PrivacyPolicyConsentDialog", 0), 0u);
    EXPECT_FALSE(euDialog);
    EXPECT_EQ(dm().openDialogCount(), 1u);
    EXPECT_TRUE(top()->ignoreBackPressed);  // no way out but a choice
    // Back must leave the dialog standing, since ignoreBackPressed is set until a first choice is
    // made.
    dm().Back();
    EXPECT_NE(top(), nullptr);
    TakeCalls();
    Press(content::kPersonalizedButton);
    EXPECT_EQ(StoredInt("eu_user"), 1);
    EXPECT_EQ(StoredInt("personalized_ads"), 1);
    EXPECT_EQ(Stored("privacy_consent_given_at"), Now());
    // A first consent writes only the given time. The updated time is kept for later changes.
    EXPECT_FALSE(Stored("privacy_consent_updated_at"));
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy eu_user=true",
                                                         "standard custom privacy consent_given=personalized_ads"}));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"banner create bottom", "banner load"}));
    EXPECT_EQ(top(), nullptr);
}

TEST_F(Privacy, AnUnansweredConsentIsAskedAtTheNextStart) {
    Boot();
    PrivacyConsent::ShowStartDialog();
    Press(content::kEuYesButton);
    Restart();  // the app ends without a choice
    // The EU answer was saved before the restart, so only the consent is still missing and the
    // start dialog goes straight to it.
    EXPECT_FALSE(PrivacyConsent::isFirstGameStart());
    EXPECT_FALSE(PrivacyConsent::isPrivacyConsentGiven());
    PrivacyConsent::ShowStartDialog();
    ASSERT_NE(dynamic_cast<PrivacyPolicyDialog*>(top()), nullptr);
    // This is a different template from the "PrivacyPolicyConsentDialog" that follows the EU
    // question directly, and the prefix test tells the two apart.
    EXPECT_EQ(top()->object()->name().rfind("PrivacyPolicyDialog", 0), 0u);
    // Until the choice, requests are personalised (the default).
    ads().LoadInterstitial();
    EXPECT_EQ(net.npaOfLoads, (std::vector<bool>{false}));
    Press(content::kNonPersonalizedButton);
    EXPECT_TRUE(PrivacyConsent::isPrivacyConsentGiven());
    ads().LoadBanner();
    // back() is the banner request just made, after the non-personalised choice. The
    // interstitial's false is still ahead of it in the list.
    EXPECT_TRUE(net.npaOfLoads.back());
}

TEST_F(Privacy, AConsentAnswerThatCannotBeReadIsAskedForAgainAsAFirstConsent) {
    store.SetInt("first_game_start", 0);
    store.SetInt("eu_user", 1);
    store.SetString("privacy_consent_given_at", "5");
    // Text where an int is expected counts as unreadable, even though it looks like a yes.
    store.SetString("personalized_ads", "1");  // not the int 1: no answer
    Boot();
    EXPECT_FALSE(PrivacyConsent::isPrivacyConsentGiven());
    EXPECT_FALSE(PrivacyConsent::isPersonalizedAds());
    PrivacyConsent::ShowStartDialog();
    ASSERT_NE(dynamic_cast<PrivacyPolicyDialog*>(top()), nullptr);
    EXPECT_TRUE(top()->ignoreBackPressed) << "no way out but a choice, as before any consent";
    ads().LoadInterstitial();
    // An unreadable answer makes requests non-personalised, whereas an absent one, as in the test
    // above, leaves them plain.
    EXPECT_EQ(net.npaOfLoads, (std::vector<bool>{true}));
    TakeAnalytics();
    Press(content::kPersonalizedButton);
    EXPECT_EQ(StoredInt("personalized_ads"), 1);
    // The old time "5" is replaced and the event is consent_given, not consent_update, so the
    // choice is treated as the first one.
    EXPECT_EQ(Stored("privacy_consent_given_at"), Now()) << "the time of a consent that was never read is no consent time";
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy consent_given=personalized_ads"}));
    ads().LoadBanner();
    EXPECT_FALSE(net.npaOfLoads.back());
}

TEST_F(Privacy, AnEuAnswerThatCannotBeReadAsksTheEuQuestionAgain) {
    store.SetInt("first_game_start", 0);
    // Stored as text, so the EU answer cannot be read although first_game_start says the first
    // start is over.
    store.SetString("eu_user", "1");
    store.SetInt("personalized_ads", 1);
    store.SetString("privacy_consent_given_at", "5");
    Boot();
    EXPECT_TRUE(PrivacyConsent::isFirstGameStart()) << "the banner waits for the answer, as on a first start";
    PrivacyConsent::ShowStartDialog();
    ASSERT_NE(dynamic_cast<EuUserDialog*>(top()), nullptr);
    Press(content::kEuNoButton);
    EXPECT_EQ(StoredInt("eu_user"), 0);
    // Saving a readable EU answer is enough to end the first-start state again.
    EXPECT_FALSE(PrivacyConsent::isFirstGameStart());
    EXPECT_FALSE(PrivacyConsent::isEuUser());
}

TEST_F(Privacy, AChangedChoiceFromTheOptionsIsAnUpdateAndReachesEveryPlacement) {
    Boot();
    // Answers the EU question without its dialog. This opens the consent dialog, which the next
    // line presses.
    PrivacyConsent::PrivacySetEuUser(true);
    Press(content::kPersonalizedButton);
    // Copied now, because the check after the update needs the original time to compare with.
    const std::string firstConsent = *Stored("privacy_consent_given_at");
    // Reopened from the options screen: the back key closes it and stores nothing.
    PrivacyConsent::ShowConsentDialog();
    ASSERT_NE(top(), nullptr);
    // With a consent on record the player may leave without choosing, so the back key works this
    // time.
    EXPECT_FALSE(top()->ignoreBackPressed);
    TakeAnalytics();
    TakeCalls();
    dm().Back();
    Step();
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(TakeAnalytics().empty());
    // Still wants the banner; the request for it is already on its way.
    EXPECT_TRUE(ads().showBannerWhenReady);
    EXPECT_TRUE(TakeCalls().empty());
    // Moves the clock on so that the update time differs from the first consent time. Without it
    // the two checks below could not tell which one was written.
    clock.Advance(60 * kSecond);
    PrivacyConsent::ShowConsentDialog();
    Press(content::kNonPersonalizedButton);
    EXPECT_EQ(Stored("privacy_consent_given_at"), firstConsent);
    EXPECT_EQ(Stored("privacy_consent_updated_at"), Now());
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy consent_update=non_personalized_ads"}));
    // One banner request at a time: the one the menu asked for comes back first.
    net.FireLoaded(Kind::Banner);
    Step();
    // Drops the flags of earlier requests, leaving exactly one for each of the four loads that
    // follow.
    net.npaOfLoads.clear();
    ads().LoadBanner();
    ads().LoadRectangleBanner(true);
    ads().LoadInterstitial();
    ads().LoadRewardVideo();
    // One flag for each placement in the order asked: banner, rectangle banner, interstitial and
    // reward video.
    EXPECT_EQ(net.npaOfLoads, (std::vector<bool>{true, true, true, true}));
    // The same answer again still counts as an update; personalised makes requests plain.
    PrivacyConsent::PrivacyConsentGiven(true);
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy consent_update=personalized_ads"}));
    // The banner request from above is still open, and a new one goes out only after it has come
    // back.
    net.FireLoaded(Kind::Banner);
    Step();
    ads().LoadBanner();
    EXPECT_FALSE(net.npaOfLoads.back());
}

TEST_F(Privacy, ThePolicyLinkReportsThenOpensAndTheDialogStays) {
    Boot();
    PrivacyConsent::ShowConsentDialog();
    TakeAnalytics();
    Press(content::kPrivacyPolicyButton);
    EXPECT_EQ(TakeAnalytics(), (std::vector<std::string>{"standard custom privacy open_url="}));
    EXPECT_EQ(urls.opened(), (std::vector<std::string>{PrivacyConsent::PRIVACY_POLICY_URL}));
    // Reading the policy is not an answer, so the question must still be open afterwards.
    EXPECT_NE(top(), nullptr);
}

// ComputeLayout is called directly with plain numbers, so the cases need neither Boot nor an open
// dialog.
TEST_F(Privacy, LayoutTable) {
    using L = PrivacyDialog;
    const struct {
        const char* name;
        // The banner is in screen pixels and is divided by the scale before the margin of 80 is
        // added: 150 / 1.5 + 80 = 180, and 96 / 1 + 80 = 176 in landscape.
        float banner, scale;
        bool landscape;
        platform::SafeArea safe;
        int screenHeight;
        engine::Vec2 min, max;
    } cases[] = {
        {"portrait, banner 150 px at scale 1.5", 150, 1.5f, false, {0, 0, 1080, 1920}, 1920, {80, 180}, {-80, -180}},
        {"portrait, no banner", 0, 1, false, {0, 0, 1080, 1920}, 1920, {80, 80}, {-80, -180}},
        {"portrait, top cut-out of 90", 150, 1.5f, false, {0, 0, 1080, 1830}, 1920, {80, 270}, {-80, -180}},
        {"portrait, bottom inset of 60", 150, 1.5f, false, {0, 60, 1080, 1860}, 1920, {80, 180}, {-80, -240}},
        {"landscape ignores the safe area", 96, 1, true, {80, 0, 1760, 1080}, 1080, {80, 176}, {-80, -180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const L::Offsets o = L::ComputeLayout(c.banner, c.scale, c.landscape, c.safe, c.screenHeight);
        EXPECT_FLOAT_EQ(o.min.x, c.min.x);
        EXPECT_FLOAT_EQ(o.min.y, c.min.y);
        EXPECT_FLOAT_EQ(o.max.x, c.max.x);
        EXPECT_FLOAT_EQ(o.max.y, c.max.y);
    }
}

TEST_F(Privacy, TheOpenDialogFollowsTheBannerAtOnce) {
    Boot();
    PrivacyConsent::ShowConsentDialog();
    // The same component is read throughout, so the checks show the open dialog being laid out
    // again, not a new one.
    auto* content = top()->object()->FindChild("Backdrop/Content")->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(content->offsetMin().y, 80);
    ads().ShowBanner();
    // The height is set before the load is reported, so the layout can use it: 150 / 1 + 80 = 230.
    net.ad(Kind::Banner)->height = 150;
    net.FireLoaded(Kind::Banner);
    Step();
    // 1080 x 1920 has a canvas scale of 1.
    EXPECT_FLOAT_EQ(content->offsetMin().y, 230);
    // No Step follows, so the dialog has to move back to 80 within the HideBanner call itself.
    ads().HideBanner();
    EXPECT_FLOAT_EQ(content->offsetMin().y, 80);
}

}  // namespace

// The key table and the consent logic agree on what absent answers mean.
TEST(PrivacyDefaults, TheKeyTableHoldsTheAnswersDefaults) {
    // The defaults are written in two places, the key table and PrivacyConsent. Changing one alone
    // would make an absent answer mean different things to their readers.
    EXPECT_EQ(settings_keys::kFirstGameStart.boolDefault(), PrivacyConsent::FIRST_GAME_START_DEFAULT);
    EXPECT_EQ(settings_keys::kEuUser.boolDefault(), PrivacyConsent::EU_USER_DEFAULT);
    EXPECT_EQ(settings_keys::kPersonalizedAds.boolDefault(), PrivacyConsent::PERSONALIZED_ADS_DEFAULT);
}
