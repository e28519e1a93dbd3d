#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdTypes.h"
#include "services/ads/NetworkSettings.h"

namespace ads {

enum class AdPhase { Idle, Loading, Loaded, Failed, Showing, Shown };

// What an ad object of the simulated SDK shares with the network's worker thread.
struct SimAdState {
  SimAdState(uint64_t objectId, AdFormat adFormat, std::string adUnitId)
      : id(objectId), format(adFormat), unitId(std::move(adUnitId)) {}

  void AddHandler(AdEvent event, AdEventHandler handler);
  // Copies the handlers of one event into `out` (cleared first).
  void HandlersFor(AdEvent event, std::vector<AdEventHandler>& out) const;

  const uint64_t id;
  const AdFormat format;
  const std::string unitId;
  std::atomic<AdPhase> phase{AdPhase::Idle};
  // True once *loaded* has been raised; stays true after the ad was shown.
  std::atomic<bool> loaded{false};
  // Set when the game drops or destroys the object: nothing more is delivered for it.
  std::atomic<bool> released{false};

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<AdEvent, AdEventHandler>> handlers_;
};

// A pretend ad network. Loads are answered on a worker thread once the network's clock has
// passed their due time, and every event is delivered to the object's handlers on that
// thread, as a phone SDK does from its own threads. The clock is advanced by the main loop
// (the frame's real duration), so a run with a fixed time step is repeatable.
class SimulatedNetwork {
 public:
  using MainPoster = std::function<void(std::function<void()>)>;

  // `postToMain` carries a load's answer to the object's state on the main loop, in order
  // with the events the handlers pass on, so what the game reads of an object (is it
  // loaded?) never runs ahead of the events it has handled. Without it the worker sets it.
  explicit SimulatedNetwork(const NetworkSettings& settings, MainPoster postToMain = {});
  ~SimulatedNetwork();
  SimulatedNetwork(const SimulatedNetwork&) = delete;
  SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

  NetworkSettings Settings() const;
  void SetSettings(const NetworkSettings& settings);
  // The next n loads fail, or the next n shows, whatever the fill and show-failure shares say.
  void FailNextLoads(int n);
  void FailNextShows(int n);

  // Starts a load: its answer, *loaded* or *failed to load*, comes after the latency.
  void Load(const std::shared_ptr<SimAdState>& target);
  // Whether the show about to happen fails (the forced failures first, then the share).
  bool DecideShowFails();
  // Delivers the event on the worker thread as soon as it can.
  void Raise(const std::shared_ptr<SimAdState>& target, AdEventArgs args);
  // Runs `call` on the worker thread `delay` seconds of network time from now.
  void Call(double delay, std::function<void()> call);

  // Moves the network's clock on. With `sync` set, waits until everything now due has been
  // delivered.
  void Advance(double seconds);
  // Ends the worker thread; what is still pending is dropped. Safe to call twice.
  void Stop();

  double Now() const;
  std::thread::id WorkerThreadId() const { return worker_.get_id(); }
  // Events and calls delivered so far.
  uint64_t Delivered() const { return delivered_.load(); }
  size_t PendingCount() const;
  // Network seconds until the next answer is due: 0 while one is due or being delivered, a
  // very large number when nothing waits.
  double NextDueIn() const;

 private:
  struct Job {
    double due = 0;
    uint64_t seq = 0;
    std::shared_ptr<SimAdState> target;
    AdEventArgs args;
    std::function<void()> call;
    // A load's answer: sets the object's phase before the event goes out.
    bool loadAnswer = false;
  };

  void Run();
  void Push(Job job);
  bool HasDueLocked() const;
  void Deliver(Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable deliveredCv_;
  NetworkSettings settings_;
  std::mt19937_64 random_;
  std::vector<Job> jobs_;
  double now_ = 0;
  uint64_t nextSeq_ = 0;
  int failLoads_ = 0;
  int failShows_ = 0;
  bool delivering_ = false;
  bool stop_ = false;
  std::atomic<uint64_t> delivered_{0};
  std::vector<AdEventHandler> handlerScratch_;
  MainPoster postToMain_;
  std::thread worker_;
};

}  // namespace ads
