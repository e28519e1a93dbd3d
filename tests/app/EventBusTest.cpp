/*
 * Checks the event bus: EventManager keeps listeners in named chains in eventDictionary, and
 * TriggerEvent runs a chain's listeners one after another before it returns. The fixture makes a
 * fresh scene and then calls Init, so the table exists before a test subscribes. Tests mostly
 * subscribe Recorder listeners, raise an event and compare the tags gathered in the shared calls
 * vector, which shows both who was reached and in what order. CoinCounter drives the same bus from
 * a component's lifecycle hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "app/EventManager.h"
#include "engine/core/Log.h"

namespace {

class EventBusTest : public SceneTest {
 protected:
  void SetUp() override {
    // The base goes first: it makes the scene current and resets the singletons, and the manager
    // asked for on the next line has to belong to that scene.
    SceneTest::SetUp();
    EventManager::Instance()->Init();
  }
  // A listener that writes its tag into the shared record.
  EventListener Recorder(std::string tag) {
    // Each call builds a listener with its own identity, even for an equal tag, so a test that
    // wants to unsubscribe must keep the returned object. The tag is captured by value because the
    // parameter ends with this call.
    return EventListener([this, tag](const EventParam&) { calls.push_back(tag); });
  }
  std::vector<std::string> calls;
};

TEST_F(EventBusTest, EventNamesAreTheMemberNames) {
  const std::pair<EventEnum, const char*> names[] = {{EventEnum::VideoReady, "VideoReady"},
                                                     {EventEnum::VideoNotReady, "VideoNotReady"},
                                                     {EventEnum::CoinChange, "CoinChange"},
                                                     {EventEnum::SetNotchHeight, "SetNotchHeight"},
                                                     {EventEnum::ShopVideoRefresh, "ShopVideoRefresh"}};
  for (auto [event, text] : names) EXPECT_EQ(EventName(event), text);
  // The enum and its text reach the same chain.
  EventManager::StartListening("CoinChange", Recorder("text"));
  // Subscribed by text and raised by enum, so the tag arrives only if both forms lead to the same
  // key.
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, std::vector<std::string>{"text"});
}

TEST_F(EventBusTest, DeliversInOrderOfAddingAndOnlyToTheNamedChain) {
  EventManager::StartListening(EventEnum::CoinChange, Recorder("a"));
  EventManager::StartListening(EventEnum::VideoReady, Recorder("other"));
  EventManager::StartListening(EventEnum::CoinChange, Recorder("b"));
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBusTest, EveryListenerGetsTheSameUnsetParam) {
  std::vector<const EventParam*> seen;
  std::vector<bool> set;
  auto keep = [&](const EventParam& p) {
    // Addresses are kept so that identity can be compared: two equal copies would not pass. They
    // are not followed after the delivery, when a default param may be gone.
    seen.push_back(&p);
    set.push_back(p.paramList.has_value());
  };
  EventManager::StartListening(EventEnum::CoinChange, keep);
  EventManager::StartListening(EventEnum::CoinChange, keep);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(set, (std::vector<bool>{false, false}));

  EventParam given;
  given.paramList.emplace().push_back(7);
  seen.clear();
  EventManager::TriggerEvent(EventEnum::CoinChange, given);
  ASSERT_EQ(seen.size(), 2u);
  // The caller's own object reaches the listener, not a copy of it.
  EXPECT_EQ(seen[0], &given);
}

TEST_F(EventBusTest, StopListeningRemovesTheLastOccurrenceOnly) {
  EventListener twice = Recorder("twice");
  EventManager::StartListening(EventEnum::CoinChange, twice);
  EventManager::StartListening(EventEnum::CoinChange, Recorder("middle"));
  EventManager::StartListening(EventEnum::CoinChange, twice);
  EventManager::StopListening(EventEnum::CoinChange, twice);
  // The chain goes from twice, middle, twice to twice, middle. Removing the first occurrence
  // instead would leave middle, twice and fail the check on index 0.
  auto& chain = EventManager::Instance()->eventDictionary->at("CoinChange");
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], twice);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"twice", "middle"}));
}

TEST_F(EventBusTest, StrangersAndUnknownNamesChangeNothing) {
  EventListener member = Recorder("member");
  EventManager::StartListening(EventEnum::CoinChange, member);
  // A different listener with the same behaviour is not the one that subscribed.
  EventManager::StopListening(EventEnum::CoinChange, Recorder("member"));
  // VideoReady has no chain at this point, and a failed removal must not create one.
  EventManager::StopListening(EventEnum::VideoReady, member);
  EventManager::TriggerEvent(EventEnum::ShopVideoRefresh);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, std::vector<std::string>{"member"});
  EXPECT_FALSE(EventManager::Instance()->eventDictionary->contains("VideoReady"));
}

TEST_F(EventBusTest, EmptiedChainStaysInTheTable) {
  EventListener only = Recorder("only");
  EventManager::StartListening(EventEnum::SetNotchHeight, only);
  EventManager::StopListening(EventEnum::SetNotchHeight, only);
  EventManager::TriggerEvent(EventEnum::SetNotchHeight);
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(EventManager::Instance()->eventDictionary->contains("SetNotchHeight"));
  // Removing the last listener leaves the key with an empty chain, so a later trigger finds the
  // name and calls nobody.
  EXPECT_TRUE(EventManager::Instance()->eventDictionary->at("SetNotchHeight").empty());
}

TEST_F(EventBusTest, ChangesDuringDeliveryCountFromTheNextDelivery) {
  EventListener late = Recorder("late");
  EventListener second = Recorder("second");
  EventListener first([&](const EventParam&) {
    calls.push_back("first");
    // The running delivery still calls second and does not reach late. In the next one this
    // listener finds no second to remove and adds late again, yet that pass calls late just once,
    // since the new entry also waits for a later delivery.
    EventManager::StopListening(EventEnum::CoinChange, second);
    EventManager::StartListening(EventEnum::CoinChange, late);
  });
  EventManager::StartListening(EventEnum::CoinChange, first);
  EventManager::StartListening(EventEnum::CoinChange, second);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EventBusTest, EventRaisedInsideADeliveryArrivesAtOnce) {
  EventManager::StartListening(EventEnum::VideoReady, Recorder("inner"));
  EventManager::StartListening(EventEnum::CoinChange, [&](const EventParam&) {
    calls.push_back("outer begins");
    // Delivery is a plain nested call, not a queue, so the inner tag lands between the two outer
    // ones.
    EventManager::TriggerEvent(EventEnum::VideoReady);
    calls.push_back("outer ends");
  });
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

TEST_F(EventBusTest, FailingListenerStopsTheRestAndReachesTheRaiser) {
  EventManager::StartListening(EventEnum::CoinChange,
                               [](const EventParam&) { throw std::runtime_error("boom"); });
  EventManager::StartListening(EventEnum::CoinChange, Recorder("after"));
  // The exception leaves through TriggerEvent itself, which is why the listener added after the
  // failing one is not called.
  EXPECT_THROW(EventManager::TriggerEvent(EventEnum::CoinChange), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, StopListeningWhileQuittingIsQuiet) {
  EventListener screen = Recorder("screen");
  EventManager::StartListening(EventEnum::CoinChange, screen);
  scene->Quit();
  // Capturing starts after Quit, so only what StopListening writes would show. Asking a quit
  // singleton for its instance logs a warning, and unsubscribing must not set that off.
  eng::LogCapture log;
  EventManager::StopListening(EventEnum::CoinChange, screen);
  EXPECT_TRUE(log.Lines().empty());
}

// Screens subscribe on their first frame and leave when destroyed.
class CoinCounter : public eng::Component {
 public:
  std::string_view TypeName() const override { return "CoinCounter"; }
  void Start() override { EventManager::StartListening(EventEnum::CoinChange, onCoin); }
  void OnDestroy() override { EventManager::StopListening(EventEnum::CoinChange, onCoin); }
  int refreshed = 0;
  // Kept as a member because StopListening looks for the very listener that subscribed; a new one
  // with the same body would not match. It captures this, so it must leave the chain before the
  // component is gone.
  EventListener onCoin{[this](const EventParam&) { ++refreshed; }};
};

TEST_F(EventBusTest, TwoCountersFollowOneChangeAndADestroyedOneHearsNoMore) {
  auto* left = scene->Root()->CreateChild("left")->AddComponent<CoinCounter>();
  auto* right = scene->Root()->CreateChild("right")->AddComponent<CoinCounter>();
  // The first frame runs the Start hooks; before it neither counter is subscribed.
  scene->Frame(1.0f / 60);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(left->refreshed, 1);
  EXPECT_EQ(right->refreshed, 1);
  scene->Destroy(left->GetNode());
  // Destroy is followed by a frame so that the destroy hook has run before the next event. From
  // here on left must not be read.
  scene->Frame(1.0f / 60);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(right->refreshed, 2);
  EXPECT_EQ(EventManager::Instance()->eventDictionary->at("CoinChange").size(), 1u);
}

TEST_F(EventBusTest, InitKeepsAnExistingTable) {
  EventManager::StartListening(EventEnum::CoinChange, Recorder("kept"));
  // This is the second Init after the one in SetUp; building a new table here would lose the
  // listener.
  EventManager::Instance()->Init();
  EventManager::TriggerEvent(EventEnum::CoinChange);
  EXPECT_EQ(calls, std::vector<std::string>{"kept"});
}

}  // namespace
