/*
 * Checks a queue of text messages addressed by node name and method name. Send stores a message,
 * and the next Scene::Frame looks up the node in the current scene and calls the handler its
 * component registered. The queue and the current scene are reached through static calls, so the
 * fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/NativeMessages.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace {

// A component that takes one message and, on the first, sends itself another.
class Receiver : public eng::Component {
 public:
  ENG_COMPONENT("TestReceiver")
  void Take(const std::string& text) {
    got.push_back(text);
    // The size test lets just the first message send another, so the exchange ends after two
    // frames.
    if (got.size() == 1) eng::NativeMessages::Send("bridge", "Take", "follow-up");
  }
  std::vector<std::string> got;
};

// Ties the text "Take" to the member function. It is built before the tests run, so the handler is
// known by the first delivery.
const eng::Registrar<Receiver> registrar([](auto& type) { type.TextHandler("Take", &Receiver::Take); });

class NativeMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::NativeMessages::Clear();
    eng::Scene::SetCurrent(&scene);
    // The target sits two levels below the root, yet the tests address it by its bare name.
    receiver = scene.Root()->CreateChild("holder")->CreateChild("bridge")->AddComponent<Receiver>();
  }
  void TearDown() override {
    eng::NativeMessages::Clear();
    // The scene member is destroyed after TearDown, so the current-scene pointer is dropped first.
    eng::Scene::SetCurrent(nullptr);
  }
  eng::Scene scene;
  Receiver* receiver = nullptr;
};

TEST_F(NativeMessagesTest, DeliveredByObjectAndMethodNameAtTheNextFrame) {
  eng::NativeMessages::Send("bridge", "Take", "first");
  EXPECT_TRUE(receiver->got.empty()) << "nothing is delivered inside the sending call";
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(receiver->got, std::vector<std::string>{"first"});
  // What a handler sends waits for the frame after.
  EXPECT_EQ(eng::NativeMessages::Pending(), 1u);
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"first", "follow-up"}));
}

TEST_F(NativeMessagesTest, UnknownObjectsAndMethodsAreReported) {
  eng::LogCapture log;
  eng::NativeMessages::Send("nobody", "Take", "x");
  eng::NativeMessages::Send("bridge", "Missing", "x");
  scene.Frame(1.0f / 60.0f);
  EXPECT_TRUE(receiver->got.empty());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Native message Take: no object 'nobody'"));
  EXPECT_TRUE(
      log.Contains(eng::LogLevel::Error, "Native message Missing: object 'bridge' has no such method"));
  // Messages that find no target are dropped with the error, not kept for another try.
  EXPECT_EQ(eng::NativeMessages::Pending(), 0u);
}

}  // namespace
