/*
 * Tests the settings parser, the simulated ad network and the main-loop queue on their own, with
 * no scene running. Except in the one test that turns sync off, simulated time moves only through
 * Advance, and what has fallen due is delivered by the time Advance returns. Without a queue in
 * between, events reach the handlers on the network's worker thread, so Recorder collects them
 * under a lock and the tests read copies. Handlers are attached before Load or Raise, then the
 * clock is advanced, then the record is checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/MainThreadQueue.h"
#include "services/ads/NetworkSettings.h"
#include "services/ads/SimulatedNetwork.h"

namespace {

using ads::AdEvent;
using ads::NetworkSettings;

TEST(NetworkSettingsText, ReadsKnownKeysOverTheDefaultsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    double latency, fill, showFail;
    uint64_t seed;
    bool sync;
    const char* errorPart;
  };
  // Keys left out keep their defaults: "fill=0,showfail=1,sync=1" still has latency 1.0 and seed
  // 1. In the refused rows the zeros are fillers that are not compared; only errorPart counts
  // there.
  const Case cases[] = {
      {"", true, 1.0, 1.0, 0.0, 1, false, ""},
      {"latency=0.25,fill=0.9,seed=7", true, 0.25, 0.9, 0.0, 7, false, ""},
      {"fill=0,showfail=1,sync=1", true, 1.0, 0.0, 1.0, 1, true, ""},
      {"latency=0", true, 0.0, 1.0, 0.0, 1, false, ""},
      {"fill=1.5", false, 0, 0, 0, 0, false, "fill '1.5' is not a share from 0 to 1"},
      {"latency=-1", false, 0, 0, 0, 0, false, "latency '-1'"},
      {"latency=nan", false, 0, 0, 0, 0, false, "latency 'nan'"},
      {"seed=-3", false, 0, 0, 0, 0, false, "seed '-3'"},
      {"sync=yes", false, 0, 0, 0, 0, false, "sync 'yes'"},
      {"colour=red", false, 0, 0, 0, 0, false, "unknown key 'colour'"},
      {"fill", false, 0, 0, 0, 0, false, "'fill' is not key=value"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so that a value read from one text can't pass for the default
    // of the next.
    NetworkSettings s;
    std::string error;
    EXPECT_EQ(ads::ParseNetworkSettings(c.text, s, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
      // A refused text changes nothing.
      EXPECT_EQ(ads::FormatNetworkSettings(s), ads::FormatNetworkSettings(NetworkSettings{})) << c.text;
      continue;
    }
    EXPECT_DOUBLE_EQ(s.latency, c.latency) << c.text;
    EXPECT_DOUBLE_EQ(s.fill, c.fill) << c.text;
    EXPECT_DOUBLE_EQ(s.showFail, c.showFail) << c.text;
    EXPECT_EQ(s.seed, c.seed) << c.text;
    EXPECT_EQ(s.sync, c.sync) << c.text;
  }
}

// Records each event with the thread it came on.
struct Recorder {
  // Handlers hold the recorder by raw pointer, so it must stay alive as long as the ad can still
  // raise events. The id is copied, which spares the handler from touching the ad itself. Only
  // these four kinds are recorded; a test that needs another must add it here.
  void Attach(ads::SimAdState& state) {
    for (AdEvent e : {AdEvent::Loaded, AdEvent::FailedToLoad, AdEvent::Opening, AdEvent::Closed}) {
      state.AddHandler(e, [this, id = state.id](const ads::AdEventArgs& args) {
        std::lock_guard<std::mutex> lock(mutex);
        got.push_back({id, args.event, args.message, std::this_thread::get_id()});
      });
    }
  }
  struct Got {
    uint64_t id;
    AdEvent event;
    std::string message;
    std::thread::id thread;
  };
  // Returns a copy taken under the lock, so a caller can walk it while the worker thread is still
  // adding events.
  std::vector<Got> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return got;
  }
  std::mutex mutex;
  std::vector<Got> got;
};

// showFail stays at its default of 0, so a show fails only when a test forces it.
NetworkSettings Synced(double latency, double fill = 1.0, uint64_t seed = 1) {
  NetworkSettings s;
  s.latency = latency;
  s.fill = fill;
  s.seed = seed;
  s.sync = true;
  return s;
}

// Every ad has the same format and unit; the id is what tells their events apart in a record.
std::shared_ptr<ads::SimAdState> NewAd(uint64_t id) {
  return std::make_shared<ads::SimAdState>(id, ads::AdFormat::Interstitial, "unit");
}

TEST(SimulatedNetwork, AnswersALoadOnItsOwnThreadOnceTheLatencyHasPassed) {
  ads::SimulatedNetwork network(Synced(1.0));
  Recorder rec;
  auto ad = NewAd(1);
  rec.Attach(*ad);
  network.Load(ad);
  EXPECT_EQ(ad->phase, ads::AdPhase::Loading);
  // Within a tenth of the latency either way.
  network.Advance(0.85);
  EXPECT_TRUE(rec.Events().empty());
  // With latency 1.0 the answer falls due between 0.9 and 1.1. The clock stood at 0.85, too early
  // for any draw, and now reaches 1.15, past the latest one.
  network.Advance(0.3);
  const auto events = rec.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, AdEvent::Loaded);
  EXPECT_NE(events[0].thread, std::this_thread::get_id());
  EXPECT_EQ(events[0].thread, network.WorkerThreadId());
  EXPECT_TRUE(ad->loaded);
  EXPECT_EQ(ad->phase, ads::AdPhase::Loaded);
}

TEST(SimulatedNetwork, AnswerReachesTheObjectOnlyThroughTheMainLoopQueueWhenGivenOne) {
  ads::MainThreadQueue queue;
  // Given this second argument, the network passes each answer on as an action instead of applying
  // it on its worker thread. The queue is declared first so that it outlives the network that
  // posts to it.
  ads::SimulatedNetwork network(Synced(0.5), [&queue](std::function<void()> a) { queue.Post(std::move(a)); });
  auto ad = NewAd(1);
  network.Load(ad);
  network.Advance(1.0);
  // Delivered, but what the game reads of the ad waits for the main loop.
  EXPECT_EQ(network.Delivered(), 1u);
  EXPECT_FALSE(ad->loaded);
  // Draining here plays the part of the main loop: the ad's loaded flag changes on this thread,
  // inside this call.
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_TRUE(ad->loaded);
}

TEST(SimulatedNetwork, FillsItsShareOfLoadsTheSameWayForTheSameSeed) {
  // Each run has its own network, so its outcome depends on the seed alone. Zero latency makes all
  // 200 loads due at once, and Advance(0.0) is enough to answer them.
  auto run = [](uint64_t seed) {
    ads::SimulatedNetwork network(Synced(0.0, 0.5, seed));
    Recorder rec;
    std::vector<std::shared_ptr<ads::SimAdState>> all;
    for (uint64_t i = 0; i < 200; ++i) {
      all.push_back(NewAd(i));
      rec.Attach(*all.back());
      network.Load(all.back());
    }
    network.Advance(0.0);
    std::vector<bool> filled;
    for (const auto& g : rec.Events()) filled.push_back(g.event == AdEvent::Loaded);
    return filled;
  };
  const std::vector<bool> first = run(42);
  ASSERT_EQ(first.size(), 200u);
  // A fill of 0.5 gives about 100 of 200, with a standard deviation near 7. The bounds of 70 and
  // 130 are more than four deviations away, so a new seed should pass too.
  const long fills = std::count(first.begin(), first.end(), true);
  EXPECT_GT(fills, 70);
  EXPECT_LT(fills, 130);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
}

TEST(SimulatedNetwork, ForcedFailuresComeFirstWithTheirMessage) {
  ads::SimulatedNetwork network(Synced(0.1));
  Recorder rec;
  auto a = NewAd(1), b = NewAd(2);
  rec.Attach(*a);
  rec.Attach(*b);
  // The count is used up by the next load, here a's. Fill is 1.0, so the failure can only be the
  // forced one, and b loads normally.
  network.FailNextLoads(1);
  network.Load(a);
  network.Load(b);
  network.Advance(1.0);
  const auto events = rec.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, AdEvent::FailedToLoad);
  EXPECT_EQ(events[0].message, "No fill");
  EXPECT_EQ(a->phase, ads::AdPhase::Failed);
  EXPECT_EQ(events[1].event, AdEvent::Loaded);

  // Shows have a forced count of their own. Each decision uses up one: the first call fails the
  // show, the second is back to the default of no failures.
  network.FailNextShows(1);
  EXPECT_TRUE(network.DecideShowFails());
  EXPECT_FALSE(network.DecideShowFails());
}

TEST(SimulatedNetwork, KeepsTheOrderOfOneObjectsEventsAndDropsAReleasedObjects) {
  ads::SimulatedNetwork network(Synced(1.0));
  Recorder rec;
  auto kept = NewAd(1), dropped = NewAd(2);
  rec.Attach(*kept);
  rec.Attach(*dropped);
  network.Load(dropped);
  network.Raise(kept, AdEvent::Opening);
  network.Raise(kept, AdEvent::Closed);
  // Released before the clock moves, while its load is still pending. That answer is due by 1.1 at
  // the latest, so after advancing 2.0 its absence comes from the release and not from the time.
  dropped->released = true;
  network.Advance(2.0);
  const auto events = rec.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, AdEvent::Opening);
  EXPECT_EQ(events[1].event, AdEvent::Closed);
  EXPECT_EQ(events[0].id, 1u);
}

TEST(SimulatedNetwork, StopsWithWorkStillPendingAndIgnoresWhatComesAfter) {
  // Atomic because a call that did get through would run on the worker thread.
  std::atomic<int> calls{0};
  {
    ads::SimulatedNetwork network(Synced(5.0));
    network.Load(NewAd(1));
    network.Call(10.0, [&calls] { ++calls; });
    // Drops both the load and the call due at 10. From then on a call with no delay is ignored as
    // well, advancing past every due time runs nothing, and a second Stop does no harm. The count
    // is read after the scope ends, so the destructor is covered too.
    network.Stop();
    network.Call(0.0, [&calls] { ++calls; });
    network.Advance(20.0);
    EXPECT_EQ(network.PendingCount(), 0u);
    network.Stop();
  }
  EXPECT_EQ(calls, 0);
}

TEST(SimulatedNetwork, WithoutSyncAnswersArriveOnTheirOwn) {
  NetworkSettings s = Synced(0.2);
  s.sync = false;
  ads::SimulatedNetwork network(s);
  Recorder rec;
  auto ad = NewAd(1);
  rec.Attach(*ad);
  network.Load(ad);
  network.Advance(1.0);
  // Without sync the answer need not be there when Advance returns, so the test polls. The
  // deadline turns a lost answer into a failed check instead of an endless wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (rec.Events().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(rec.Events().size(), 1u);
  EXPECT_EQ(rec.Events()[0].thread, network.WorkerThreadId());
}

// Drain runs only what was queued when it began. The first action posts a third while running, yet
// the drain reports 2 and leaves one pending, so an action that posts itself again can't keep the
// main loop busy forever. Clear then drops the third, which is why 3 never shows up in the record.
TEST(MainThreadQueue, RunsInOrderAndLeavesWhatTheActionsPostForTheNextDrain) {
  ads::MainThreadQueue queue;
  std::vector<int> ran;
  queue.Post([&] {
    ran.push_back(1);
    queue.Post([&] { ran.push_back(3); });
  });
  queue.Post([&] { ran.push_back(2); });
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.Pending(), 1u);
  queue.Clear();
  EXPECT_EQ(queue.Drain(), 0u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
