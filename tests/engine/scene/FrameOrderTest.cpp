#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {

// Writes the application's two steps to the journal.
class JournalHost : public eng::FrameHost {
 public:
  void Input(eng::Scene&) override { Journal().push_back("input"); }
  void Present(eng::Scene&) override { Journal().push_back("present"); }
};

class FrameOrderTest : public EngineTest {
 protected:
  long IndexOf(const std::string& entry) const {
    const auto& j = Journal();
    return std::find(j.begin(), j.end(), entry) - j.begin();
  }
};

// Platform events are handed over at one step, after input and before every hook, in the
// order their sources were added: not in the middle of the hooks, where an object made
// earlier would see them a frame before one made later.
TEST_F(FrameOrderTest, PlatformEventsLandBeforeTheHooksWhateverWasMadeFirst) {
  Root()->CreateChild("early")->AddComponent<Probe>("early");
  scene->AddPlatformSource([](float) { Journal().push_back("ads"); });
  scene->AddPlatformSource([](float) { Journal().push_back("http"); });
  Root()->CreateChild("late")->AddComponent<Probe>("late");
  JournalHost host;
  Journal().clear();
  scene->Frame(1.0f / 60.0f, &host);
  const std::vector<std::string> expected{"input",      "ads",          "http",        "Start early",
                                          "Start late", "Update early", "Update late", "present"};
  EXPECT_EQ(Journal(), expected);
  // A bare scene (a test) has no host: the same steps without input and present.
  Journal().clear();
  scene->Frame(1.0f / 60.0f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ads", "http", "Update early", "Update late"}));
}

TEST_F(FrameOrderTest, SourcesGetTheRealSecondsAndMayComeAndGoWhileDelivering) {
  std::vector<float> seconds;
  int added = 0;
  int self = 0;
  self = scene->AddPlatformSource([&](float realSeconds) {
    seconds.push_back(realSeconds);
    // Removing itself while it runs ends it after this call; what it adds waits a frame.
    scene->RemovePlatformSource(self);
    scene->AddPlatformSource([&](float) { ++added; });
  });
  // A long frame: animation gets a clamped step, a source the real seconds.
  scene->GetClock().maxAnimationStep = 0.1f;
  Frames(1, 0.25f);
  EXPECT_EQ(seconds, std::vector<float>{0.25f});
  EXPECT_EQ(added, 0);
  Frames(2, 0.25f);
  EXPECT_EQ(seconds.size(), 1u);
  EXPECT_EQ(added, 2);
}

}  // namespace
