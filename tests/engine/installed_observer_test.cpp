// An observer installed for a scope: nested scopes put back the one before, and each kind of
// observer has its own.
#include "engine/installed_observer.h"

#include <gtest/gtest.h>

namespace {

struct Watcher : engine::InstalledObserver<Watcher> {};
struct OtherWatcher : engine::InstalledObserver<OtherWatcher> {};

TEST(InstalledObserver, NestedScopesPutBackTheOneBeforeAndKindsAreApart) {
    Watcher outer, inner;
    OtherWatcher other;
    ASSERT_EQ(Watcher::installed(), nullptr);
    {
        engine::ScopedObserver<Watcher> a(&outer);
        engine::ScopedObserver<OtherWatcher> b(&other);
        EXPECT_EQ(Watcher::installed(), &outer);
        {
            engine::ScopedObserver<Watcher> c(&inner);
            EXPECT_EQ(Watcher::installed(), &inner);
            {
                engine::ScopedObserver<Watcher> none(nullptr);  // nobody watches in here
                EXPECT_EQ(Watcher::installed(), nullptr);
            }
            EXPECT_EQ(Watcher::installed(), &inner);
        }
        EXPECT_EQ(Watcher::installed(), &outer);
        EXPECT_EQ(OtherWatcher::installed(), &other);
    }
    EXPECT_EQ(Watcher::installed(), nullptr);
    EXPECT_EQ(OtherWatcher::installed(), nullptr);
}

}  // namespace
