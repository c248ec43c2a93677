// The stack navigation on plain screens: which screen is in front, what is stacked, what shows.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "menu/menu_manager.h"
#include "support/test_services.h"

namespace {

// Counts calls and then does the real Show, which tells a screen that was shown again from one
// that simply stayed visible.
class CountingScreen : public MenuScreen {
    ENGINE_COMPONENT(CountingScreen)
public:
    int shows = 0;
    void Show() override {
        ++shows;
        MenuScreen::Show();
    }
};

// Adds nothing, so the behaviour under test is MenuManager's own.
class TestMenuManager : public MenuManager {
    ENGINE_COMPONENT(TestMenuManager)
};

struct StackCase {
    const char* name;
    const char* steps;    // "show A", "change B", "back", "except K", "show -" (null), separated by ';'
    const char* current;  // "" for none
    std::size_t depth;
    const char* visible;  // the visible screens, in name order
    int showsOfA;
};

// ShowScreen stacks the previous screen but leaves it visible, so "show A;show B" gives depth 1
// and "AB"; ChangeScreen stacks it and hides it, giving "B". Going back from either calls Show on
// A again, hence 2 shows, while asking for the screen already in front leaves the count at 1.
const StackCase kCases[] = {
    {"ShowScreenKeepsThePreviousVisible", "show A;show B", "B", 1, "AB", 1},
    {"BackAfterShowScreenShowsThePreviousAgain", "show A;show B;back", "A", 0, "A", 2},
    {"ChangeScreenHidesThePrevious", "show A;change B", "B", 1, "B", 1},
    {"BackAfterChangeScreenReturns", "show A;change B;back", "A", 0, "A", 2},
    {"ChangeScreenWithTheCurrentChangesNothing", "show A;change A", "A", 0, "A", 1},
    {"ChangeScreenWithNullChangesNothing", "show A;change -", "A", 0, "A", 1},
    {"ShowScreenWithTheCurrentOrNullChangesNothing", "show A;show A;show -", "A", 0, "A", 1},
    {"BackWithNoScreenDoesNothing", "back", "", 0, "", 0},
    {"BackWithAnEmptyStackLeavesNoScreen", "show A;back", "", 0, "", 1},
    {"BackOnAScreenThatIgnoresItDoesNothing", "show A;change I;back", "I", 1, "I", 1},
    {"HideAllExceptEmptiesTheStackAndLeavesTheKeptOne", "show A;show K;show B;show C;except K", "", 0, "K", 1},
    {"HideAllExceptHidesTheCurrentEvenWhenKept", "show A;show K;except K", "", 0, "", 1},
};

class MenuStack : public ::testing::TestWithParam<StackCase> {};

TEST_P(MenuStack, Case) {
    support::TestServices services;
    engine::Engine e;
    // The scene is empty, so the objects made below are the only screens.
    e.RegisterScene(0, "Menu", [](engine::Engine&) {});
    e.Start(0);
    auto* manager = e.CreateObject("Manager")->AddComponent<TestMenuManager>();
    std::map<std::string, CountingScreen*> screens;
    for (const char* n : {"A", "B", "C", "I", "K"}) {
        engine::Object* o = e.CreateObject(n);
        // All start hidden, so whatever is visible at the end was made so by the steps.
        o->SetActive(false);
        screens[n] = o->AddComponent<CountingScreen>();
        screens[n]->ignoreBackPressed = std::string(n) == "I";
    }
    const StackCase& c = GetParam();
    std::stringstream steps(c.steps);
    // Splits at each ';', so "show A;change B;back" runs as three steps in order.
    for (std::string step; std::getline(steps, step, ';');) {
        const std::string op = step.substr(0, step.find(' '));
        // "back" has no space and gets an empty argument; this and "-" both become a null screen,
        // which Back does not use.
        const std::string arg = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
        // at() throws on a name that is not in the map, where [] would quietly add a null screen.
        CountingScreen* s = arg == "-" || arg.empty() ? nullptr : screens.at(arg);
        if (op == "show")
            manager->ShowScreen(s);
        else if (op == "change")
            manager->ChangeScreen(s);
        else if (op == "back")
            manager->Back();
        else if (op == "except")
            manager->HideAllScreensExcept(s);
        else
            FAIL() << "unknown step " << step;
    }
    EXPECT_EQ(manager->currentScreen() ? manager->currentScreen()->object()->name() : "", c.current);
    EXPECT_EQ(manager->stackDepth(), c.depth);
    std::string visible;
    // The map is sorted by name, so the string reads "AB" whichever of the two was shown first.
    for (const auto& [name, screen] : screens)
        if (screen->object()->activeSelf()) visible += name;
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(screens["A"]->shows, c.showsOfA);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StackCase>& i) { return std::string(i.param.name); });

}  // namespace
