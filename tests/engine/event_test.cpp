// Multicast events: order, removal, changes while raising, subscribers that are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/event.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Event;
using Calls = std::vector<std::string>;

// A plain listener, not an engine entity: it is always called.
struct Listener {
    std::string name;
    Calls* calls;
    // Needed only by the handlers that change the subscriptions while the event is being raised.
    Event<int>* event = nullptr;
    void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
    void OnOther(int v) { calls->push_back(name + "*" + std::to_string(v)); }
    // Records the call before it unsubscribes, so the log shows that the handler ran the one time.
    void LeaveOnValue(int v) {
        OnValue(v);
        event->Unsubscribe(this, &Listener::LeaveOnValue);
    }
    Listener* newcomer = nullptr;
    void BringNewcomer(int v) {
        OnValue(v);
        if (newcomer) event->Subscribe(newcomer, &Listener::OnValue);
        // Cleared after the first call, so that a second raise does not subscribe the newcomer
        // twice.
        newcomer = nullptr;
    }
};

TEST(EventTest, RaisesInSubscriptionOrder) {
    Calls calls;
    Event<int> event;
    Listener a{"a", &calls}, b{"b", &calls};
    event.Raise(1);  // nobody listens: nothing happens
    EXPECT_TRUE(calls.empty());
    // b goes first although a was declared first, so the expected b2, a2 can only come from the
    // order of subscription.
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"b2", "a2", "a*2"}));
    EXPECT_EQ(event.count(), 3u);
}

// The list is a, b, a, a*. Taking out the last OnValue of a leaves a1, b1, a*1; taking out the
// first would give b1, a1, a*1.
TEST(EventTest, UnsubscribeRemovesTheMostRecentMatch) {
    Calls calls;
    Event<int> event;
    Listener a{"a", &calls}, b{"b", &calls};
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "a*1"}));

    // Neither a handler the object never gave, nor one of another object, is touched.
    calls.clear();
    Listener c{"c", &calls};
    // A match needs both the object and the method: c never subscribed, and b did so only with
    // OnValue. Both calls have to leave the list as it is.
    event.Unsubscribe(&c, &Listener::OnValue);
    event.Unsubscribe(&b, &Listener::OnOther);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a2", "b2", "a*2"}));
}

// a removes itself in the middle of a raise. b, next in the list, must not be skipped in that
// raise, and only b hears the second.
TEST(EventTest, HandlerLeavesWhileRaising) {
    Calls calls;
    Event<int> event;
    Listener a{"a", &calls, &event}, b{"b", &calls, &event};
    event.Subscribe(&a, &Listener::LeaveOnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "b2"}));
    EXPECT_EQ(event.count(), 1u);
}

TEST(EventTest, HandlerRemovesALaterOneWhileRaising) {
    Calls calls;
    Event<int> event;
    Listener b{"b", &calls};
    struct Remover {
        Event<int>* event;
        Listener* victim;
        void Go(int) { event->Unsubscribe(victim, &Listener::OnValue); }
    } remover{&event, &b};
    // Subscribed ahead of b, so b is still waiting for its turn when it is removed. It must not be
    // called any more, even in the raise already under way.
    event.Subscribe(&remover, &Remover::Go);
    event.Subscribe(&b, &Listener::OnValue);
    event.Raise(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(event.count(), 1u);
}

TEST(EventTest, HandlerAddedWhileRaisingWaitsForTheNextRaise) {
    Calls calls;
    Event<int> event;
    Listener a{"a", &calls, &event}, n{"n", &calls};
    a.newcomer = &n;
    event.Subscribe(&a, &Listener::BringNewcomer);
    // Enough subscribers that the list must grow while it is being walked.
    std::vector<Listener> crowd(8, Listener{"x", &calls});
    // The vector has its full size before the first address is taken, so the subscribed pointers
    // stay valid.
    for (Listener& l : crowd) event.Subscribe(&l, &Listener::OnValue);
    event.Raise(1);
    // a and the 8 of the crowd make 9 calls. n, added by a during this raise, is not among them.
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "n1"), 0);
    calls.clear();
    event.Raise(2);
    // Now n is included, 1 + 8 + 1 = 10, and being the newest it is called last.
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls.back(), "n2");
}

class Subscriber : public engine::Component {
    ENGINE_COMPONENT(Subscriber)
public:
    Subscriber(Event<int>* event, Calls* calls) : event(event), calls(calls) {}
    Event<int>* event;
    Calls* calls;
    // Nothing here unsubscribes again, so after a destruction it is up to the event to notice that
    // the component is gone.
    void OnCreated() override { event->Subscribe(this, &Subscriber::Hear); }
    void Hear(int v) { calls->push_back("s" + std::to_string(v)); }
};

// No frame is running, so Destroy takes effect at once and the very next raise already has to skip
// the dead subscriber.
TEST(EventTest, DestroyedSubscriberIsSkipped) {
    Calls calls;
    Engine engine;
    Event<int> event;
    engine::Object* obj = engine.CreateObject("obj");
    obj->AddComponent<Subscriber>(&event, &calls);
    auto* keeper = engine.CreateObject("keeper")->AddComponent<Subscriber>(&event, &calls);
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"s1", "s1"}));
    engine.Destroy(obj);
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"s2"}));
    engine.Destroy(keeper);
    calls.clear();
    event.Raise(3);
    EXPECT_TRUE(calls.empty());
}

TEST(EventTest, RaiseDropsSubscribersThatAreGone) {
    Calls calls;
    Engine engine;
    Event<int> event;
    Listener plain{"p", &calls};
    event.Subscribe(&plain, &Listener::OnValue);
    engine::Object* obj = engine.CreateObject("obj");
    obj->AddComponent<Subscriber>(&event, &calls);
    // Two subscribers on one object: destroying it leaves two dead entries, and a single raise has
    // to clear out both, taking the count from 3 to 1.
    obj->AddComponent<Subscriber>(&event, &calls);
    EXPECT_EQ(event.count(), 3u);
    engine.Destroy(obj);
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"p1"}));
    EXPECT_EQ(event.count(), 1u);  // a long-lived event does not fill up with the dead
}

// Game events are static and outlive any one engine (each test makes its own).
Event<int> gLongLived;

// The first engine dies with its subscriber still on the list. If the event went by slot alone,
// the old entry would find the new component and s2 would appear twice.
TEST(EventTest, SubscriberOfAnEarlierEngineIsSkipped) {
    Calls calls;
    {
        Engine first;
        first.CreateObject("obj")->AddComponent<Subscriber>(&gLongLived, &calls);
        gLongLived.Raise(1);
    }
    Engine second;
    // The same shape of scene, so that slots line up with the earlier engine's.
    second.CreateObject("obj")->AddComponent<Subscriber>(&gLongLived, &calls);
    gLongLived.Raise(2);
    EXPECT_EQ(calls, (Calls{"s1", "s2"}));
    // The event lives on after the test, while the engine and the calls vector it leads to are
    // about to go.
    gLongLived.Clear();
}

}  // namespace
