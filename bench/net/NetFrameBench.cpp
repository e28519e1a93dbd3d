#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "ScriptedServer.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/platform/Md5.h"
#include "engine/scene/Scene.h"
#include "net/NetManager.h"

// What the server link adds to a frame: a frame in which a request is sent, and one in
// which a request completes and is evaluated, next to an idle frame of the same scene.
namespace {

constexpr const char* kKey = "cupful-local-dev";
constexpr float kStep = 1.0f / 60.0f;

struct LinkScene {
  LinkScene() {
    eng::Log::SetStderrEnabled(false);
    ResetSingletons();
    eng::Scene::SetCurrent(&scene);
    net = NetManager::Instance();
    net->ip = server.BaseUrl();
    net->SIGING_KEY = kKey;
    scene.Frame(kStep);
  }
  ~LinkScene() {
    eng::Scene::SetCurrent(nullptr);
    ResetSingletons();
  }
  void PushAnswer() {
    const std::string data = "ok";
    const std::string body = R"({"code":1,"data":"ok"})";
    server.Push(
        {net_test::ScriptedServer::Answer(200, body, "checkSumFlag: " + eng::Md5Hex(data + kKey) + "\r\n")});
  }
  void Send() {
    net->Send("suggest", R"({"userId":"","suggest":"a benchmark"})",
              [](bool, const eng::HttpRequest&, const nlohmann::json*) {});
  }
  // Waits in real time until the answer is there, then times the frame that completes it.
  double TimeCompletingFrame() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      const auto start = std::chrono::steady_clock::now();
      scene.Frame(kStep);
      const auto end = std::chrono::steady_clock::now();
      if (net->InFlight() == 0) return std::chrono::duration<double>(end - start).count();
    }
  }

  net_test::ScriptedServer server;
  eng::Scene scene;
  NetManager* net = nullptr;
};

void BM_IdleFrame(benchmark::State& state) {
  LinkScene s;
  for (auto _ : state) s.scene.Frame(kStep);
}
BENCHMARK(BM_IdleFrame);

void BM_FrameThatSendsARequest(benchmark::State& state) {
  LinkScene s;
  for (auto _ : state) {
    s.PushAnswer();
    const auto start = std::chrono::steady_clock::now();
    s.Send();
    s.scene.Frame(kStep);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    s.TimeCompletingFrame();
  }
}
BENCHMARK(BM_FrameThatSendsARequest)->UseManualTime()->Iterations(300);

void BM_FrameThatCompletesARequest(benchmark::State& state) {
  LinkScene s;
  for (auto _ : state) {
    s.PushAnswer();
    s.Send();
    s.scene.Frame(kStep);
    state.SetIterationTime(s.TimeCompletingFrame());
  }
}
BENCHMARK(BM_FrameThatCompletesARequest)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
