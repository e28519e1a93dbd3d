/*
 * Drives the ad manager through a simulated ad network on a clock the tests step by hand, and
 * checks its load states, its callbacks and the nodes the ads put on screen. A test brings the
 * scene up with Start or StartLoaded, moves time with Step or Frame, then reads `ads`, `sim` and
 * the captured log. Network answers reach the game on a later frame, so an expectation usually
 * follows a step long enough for them. Tests that loop over cases call Stop before the next start,
 * and network faults or platform choices go in ahead of the request or start they should affect.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AdsEnv.h"
#include "engine/core/Log.h"
#include "engine/input/Keys.h"
#include "engine/scene/Node.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "storage/StorageManager.h"
#include "ui/TipLayer.h"

namespace {

using State = AdManager::AdState;

// Adds to the shared ads fixture a way to read the tips now on screen, which is how these tests
// see what the player is told.
class AdManagerTest : public AdsEnv {
 protected:
  // Returns the text of each live tip in child order. A missing tip layer reads the same as no
  // tips: an empty list.
  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    eng::Node* layer = Find("Main/Canvas/tipLayer");
    if (!layer) return out;
    for (const auto& child : layer->Children()) {
      // A node being destroyed can still be listed among the children, so it is skipped to keep a
      // departing tip out of the result.
      if (child->IsDestroying()) continue;
      if (auto* tip = child->GetComponent<TipLayer>(); tip && tip->tip) out.push_back(tip->tip->GetText());
    }
    return out;
  }
  int Lines(const eng::LogCapture& log, const std::string& text) const { return log.Count(text); }
};

TEST_F(AdManagerTest, LoadsAllThreeOnceTheSdkIsReadyAndTellsTheHud) {
  Start();
  // The counters must be listening before the first step, because the not-ready event comes with
  // the first load request.
  EventCounter notReady(EventEnum::VideoNotReady), ready(EventEnum::VideoReady);
  eng::LogCapture log;
  // Nothing is asked of the network before its initialisation completes.
  EXPECT_EQ(ads->rewardedState, State::None);
  EXPECT_FALSE(ads->initComplete);
  // Enough for initialisation and the three requests that follow it, but far short of the second
  // or so a load takes.
  Step(0.2f);
  EXPECT_TRUE(ads->initComplete);
  EXPECT_EQ(log.Count("QADEBUG AdManager HandleInitCompleteAction"), 1);
  EXPECT_EQ(ads->rewardedState, State::Loading);
  EXPECT_EQ(ads->interstitialState, State::Loading);
  EXPECT_EQ(ads->bannerState, State::Loading);
  EXPECT_EQ(notReady.count, 1);
  EXPECT_EQ(ready.count, 0);
  // Brings the total to 1.5 s: requests made at about 0.1 s are answered at about 1.1 s.
  Step(1.3f);
  EXPECT_EQ(ads->rewardedState, State::Loaded);
  EXPECT_EQ(ads->interstitialState, State::Loaded);
  EXPECT_EQ(ads->bannerState, State::Loaded);
  EXPECT_EQ(ready.count, 1);
  for (const char* line : {"QADEBUG AdManager OnRewardedLoaded", "QADEBUG AdManager OnInterstitialLoaded",
                           "QADEBUG AdManager OnBannerLoaded"})
    EXPECT_EQ(log.Count(line), 1) << line;
  ASSERT_NE(Banner(), nullptr);
  EXPECT_TRUE(Banner()->ActiveSelf());
}

TEST_F(AdManagerTest, TheBannerIsFullWidthAtTheBottomAndMarkedAsATestAd) {
  struct Case {
    const char* label;
    int width, height;
    // Banner height in canvas units; multiplied by the canvas scale it gives screen pixels.
    float units;
  };
  const Case cases[] = {{"phone", 540, 960, 50.0f}, {"pad", 768, 1024, 90.0f}};
  for (const Case& c : cases) {
    StartLoaded(c.width, c.height);
    eng::Node* banner = Banner();
    ASSERT_NE(banner, nullptr) << c.label;
    const eng::Rect r = eng::ScreenRect(*scene, *banner);
    const float scale = scene->Screen().canvasScale;
    EXPECT_NEAR(r.x, 0.0f, 0.5f) << c.label;
    EXPECT_NEAR(r.w, static_cast<float>(c.width), 0.5f) << c.label;
    EXPECT_NEAR(r.h, c.units * scale, 0.5f) << c.label;
    // Screen y grows downwards, so y + h is the bottom edge: 960 on the phone case, 1024 on the
    // pad.
    EXPECT_NEAR(r.y + r.h, static_cast<float>(c.height), 0.5f) << c.label;
    eng::Node* badge = banner->Find("badge/badgeText");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->GetComponent<eng::Text>()->GetText(), "Test ad");
    // The ads' layer is drawn above every other layer.
    eng::Node* layer = Find(kLayer);
    EXPECT_EQ(layer->SiblingIndex(), static_cast<int>(layer->Parent()->ChildCount()) - 1) << c.label;
    // The next case starts a scene of its own at another size, so this one has to go first.
    Stop();
  }
}

TEST_F(AdManagerTest, AnEventFromTheWorkerThreadIsHandledOnTheMainLoop) {
  // Set before Start so that the network answers from its own worker thread instead of within the
  // test's steps.
  ads::DesktopNetworkSettings().sync = false;
  Start();
  std::vector<std::thread::id> readyThreads;
  EventListener onReady(
      [&readyThreads](const EventParam&) { readyThreads.push_back(std::this_thread::get_id()); });
  EventManager::StartListening(EventEnum::VideoReady, onReady);
  // Polls in real time, since the worker does not follow the stepped clock, and gives up after ten
  // seconds. The predicate is called once more for the result, so one that runs a frame, like the
  // initialisation check below, runs an extra frame after it first succeeds.
  auto waitFor = [](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  ASSERT_TRUE(waitFor([&] {
    Frame();
    return ads->initComplete;
  }));
  ASSERT_EQ(ads->rewardedState, State::Loading);
  // Initialisation may already have counted as a delivery, so the wait below is for three more
  // than this baseline: rewarded, interstitial and banner.
  const uint64_t before = sim->Network().Delivered();
  // The network's clock passes the latency while no frame runs: the worker answers the three
  // loads and the manager's handlers run there, but the game only hears of it on the next frame.
  sim->Network().Advance(2.0);
  ASSERT_TRUE(waitFor([&] { return sim->Network().Delivered() >= before + 3; }));
  EXPECT_NE(sim->Network().WorkerThreadId(), std::this_thread::get_id());
  // The worker has answered, yet the state is unchanged: handlers there only queue work for the
  // main loop and leave the manager's fields alone.
  EXPECT_EQ(ads->rewardedState, State::Loading);
  EXPECT_TRUE(readyThreads.empty());
  EXPECT_GE(sim->QueuedForMainLoop(), 3u);
  // A single frame drains the queue, so the state changes and the event is raised on this thread,
  // exactly once.
  Frame();
  EXPECT_EQ(ads->rewardedState, State::Loaded);
  EXPECT_EQ(readyThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
  // The listener writes to a local vector by reference, so it must be removed before that vector
  // goes out of scope.
  EventManager::StopListening(EventEnum::VideoReady, onReady);
}

TEST_F(AdManagerTest, ATicketTakesTheBannerAwayWithinASecondAndKeepsInterstitialsUnlessForced) {
  StartLoaded();
  StorageManager::Instance()->BuyTicketFree(GoodId::Ticket1);
  // The ticket is noticed by a check that runs once a second, not by the purchase itself.
  Step(1.0f);
  EXPECT_FALSE(ads->bannerView);
  EXPECT_EQ(Banner(), nullptr);

  eng::LogCapture log;
  ads->ShowInterstitialAd(false);
  Frame();
  // An empty log shows that the call gave up before its own "ShowInterstitialAd" line, which an
  // unforced call writes when there is no ticket.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(FullScreenAd(), nullptr);

  ads->ShowInterstitialAd(true);
  Frame();
  ASSERT_NE(FullScreenAd(), nullptr);
  EXPECT_EQ(FullScreenAd()->Name(), "Interstitial");
  EXPECT_EQ(ads->interstitialState, State::Showing);
  CloseFullScreenAd();
  EXPECT_EQ(FullScreenAd(), nullptr);
  EXPECT_EQ(log.Count("QADEBUG AdManager OnInterstitialClosed"), 1);
  // Preloaded again at once, ticket or not.
  EXPECT_EQ(ads->interstitialState, State::Loading);

  Answers answers;
  // A ticket has no say over rewarded videos: the player asks for those.
  ads->ShowRewardedAd(answers.Callback());
  Frame();
  ASSERT_NE(FullScreenAd(), nullptr);
  EXPECT_EQ(FullScreenAd()->Name(), "RewardedVideo");
}

TEST_F(AdManagerTest, TheBannerComesBackWithinASecondOfTheTicketsEnd) {
  StartLoaded();
  StorageManager::Instance()->BuyTicketFree(GoodId::Ticket1);
  Step(1.0f);
  ASSERT_FALSE(ads->bannerView);
  // Moves the wall clock 601 seconds on, one second past ten minutes, by which time the ticket has
  // run out.
  SetNow(now + 10 * 60 + 1);
  Step(1.0f);
  EXPECT_TRUE(ads->bannerView);
  // The view exists as soon as the check requests it, but its node only becomes active once the
  // load is answered, about a second later.
  Step(1.3f);
  ASSERT_NE(Banner(), nullptr);
  EXPECT_TRUE(Banner()->ActiveSelf());
}

TEST_F(AdManagerTest, AVideoAskedForBeforeTheSdkIsReadyAnswersFalseWithATipAndStartsALoad) {
  Start();
  Answers answers;
  // No time has been stepped yet, so the answer, the tip and the new load all come from within
  // this call.
  ads->ShowRewardedAd(answers.Callback());
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(Tips(), std::vector<std::string>{"Video is not ready"});
  EXPECT_EQ(ads->rewardedState, State::Loading);
  // The refused callback is not kept. If it were, the video would open by itself when the load
  // finished, long after the player was told no.
  EXPECT_FALSE(ads->rewardVideoCallBack);
}

TEST_F(AdManagerTest, AVideoStillLoadingAnswersFalseWithATipAndNoNewRequest) {
  Start();
  Step(0.2f);
  ASSERT_EQ(ads->rewardedState, State::Loading);
  // Capturing starts after the first request, so a count of zero below means that the call added
  // no second one.
  eng::LogCapture log;
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(Tips(), std::vector<std::string>{"Video is not ready"});
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestAndLoadRewardedAd"), 0);
}

TEST_F(AdManagerTest, AVideoWatchedToTheEndPaysOnceAndOneClosedEarlyPaysNothing) {
  struct Case {
    const char* label;
    // Seconds watched before closing. The reward comes at five, so 5.2 earns it and 2.0 does not.
    float watch;
    std::vector<bool> want;
    std::vector<std::string> tips;
  };
  // Closed early, it used to say nothing at all.
  const Case cases[] = {{"watched to the end", 5.2f, {true}, {}},
                        {"closed after two seconds", 2.0f, {false}, {std::string(CommonStr::watchToEnd)}}};
  for (const Case& c : cases) {
    StartLoaded();
    eng::LogCapture log;
    Answers answers;
    ads->ShowRewardedAd(answers.Callback());
    Frame();
    ASSERT_NE(FullScreenAd(), nullptr) << c.label;
    EXPECT_EQ(ads->rewardedState, State::Showing) << c.label;
    EXPECT_TRUE(ads->rewardVideoCallBack) << c.label;
    Step(c.watch);
    CloseFullScreenAd();
    Step(0.5f);
    // Comparing the whole list also rules out a second answer, such as a false on closing after
    // the reward has already answered true.
    EXPECT_EQ(answers.got, c.want) << c.label;
    EXPECT_EQ(Tips(), c.tips) << c.label;
    EXPECT_EQ(FullScreenAd(), nullptr) << c.label;
    EXPECT_EQ(log.Count("QADEBUG AdManager OnRewardedClosed"), 1) << c.label;
    EXPECT_EQ(log.Count("QADEBUG AdManager OnRewardedUserEarnedReward"), c.want[0] ? 1 : 0) << c.label;
    // The next video starts loading as the last one closes.
    EXPECT_EQ(ads->rewardedState, State::Loading) << c.label;
    Stop();
  }
}

// A video that could not be shown closed the offer that asked for it without a word.
TEST_F(AdManagerTest, AVideoThatFailsToShowSaysItIsNotReady) {
  StartLoaded();
  // Only the show fails; the video itself is loaded, so this takes a different path from asking
  // too early.
  sim->Network().FailNextShows(1);
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  Step(0.2f);
  EXPECT_EQ(FullScreenAd(), nullptr);
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(Tips(), std::vector<std::string>{std::string(CommonStr::videoNotReady)});
}

// The tap on an interstitial's close button also closed the "Having fun?" notice opened
// under it: that panel polls the pointer for a touch outside its card.
TEST_F(AdManagerTest, TheTapThatClosesAnInterstitialReachesNoNoticeBeneath) {
  // Both timings matter, because the ad may already be gone by the time the panel polls for the
  // release.
  for (bool sameFrame : {true, false}) {
    SCOPED_TRACE(sameFrame ? "press and release in one frame" : "release on the next frame");
    StartLoaded();
    UIManager* ui = UIManager::Instance();
    ads->ShowInterstitialAd(true);
    ui->OpenPanel("Prefabs/ui/Enjoyus");
    Step(0.3f);
    ASSERT_NE(FullScreenAd(), nullptr);
    ASSERT_NE(ui->GetPanel("EnjoyLayer"), nullptr);
    const eng::Rect r = eng::ScreenRect(*scene, *FullScreenAd()->Find("closeBtn"));
    const eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
    if (!sameFrame) Frame();
    eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
    // The second frame gives a tap that leaks through one frame late the chance to show up in the
    // checks below.
    Frame();
    Frame();
    EXPECT_EQ(FullScreenAd(), nullptr) << "the ad closed";
    EXPECT_NE(ui->GetPanel("EnjoyLayer"), nullptr) << "the notice beneath stays";
    // The next tap outside its card is the player's own, and closes it.
    TapAt(at);
    Frame();
    // The same point closes the notice once the ad is gone, which proves that it lies outside the
    // card and that the ad alone protected the notice before.
    EXPECT_EQ(ui->GetPanel("EnjoyLayer"), nullptr);
    Stop();
  }
}

TEST_F(AdManagerTest, TheCountdownShowsTheSecondsLeftThenTheReward) {
  StartLoaded();
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  Frame();
  // Looks the text up afresh at each call and needs a full-screen ad to be up, since nothing here
  // checks for null.
  auto countdown = [this] {
    return FullScreenAd()->Find("card/countdown")->GetComponent<eng::Text>()->GetText();
  };
  EXPECT_EQ(countdown(), "Reward in 5 s");
  Step(1.5f);
  // The seconds left are rounded up: after 1.5 of 5 seconds, 3.5 remain and the text says 4.
  EXPECT_EQ(countdown(), "Reward in 4 s");
  eng::Node* fill = FullScreenAd()->Find("card/progress/fill");
  ASSERT_NE(fill, nullptr);
  // The bar fills with time watched: 1.5 / 5 = 0.3 of its parent's width, with a little slack for
  // the extra frame.
  EXPECT_NEAR(fill->RectSize().x / fill->Parent()->RectSize().x, 0.3f, 0.02f);
  // 1.5 + 3.6 = 5.1 seconds, just past the five that earn the reward.
  Step(3.6f);
  EXPECT_EQ(countdown(), "Reward earned! Close the ad");
  // Earned is decided before the player closes the ad.
  EXPECT_EQ(answers.got, std::vector<bool>{true});
}

TEST_F(AdManagerTest, ASecondCallWhileAVideoIsPendingLeavesTheFirstCallbackUncalled) {
  StartLoaded();
  Answers first, second;
  ads->ShowRewardedAd(first.Callback());
  Frame();
  ASSERT_NE(FullScreenAd(), nullptr);
  // The manager has room for one pending callback. This call takes that place and is then refused,
  // because the first video is already showing, so neither caller is left waiting in it.
  ads->ShowRewardedAd(second.Callback());
  Step(0.2f);
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(second.got, std::vector<bool>{false});
  // Watching the first video to its end now pays nobody.
  Step(5.5f);
  // More than five seconds have passed, so an empty list for the first caller cannot be put down
  // to a video left unfinished.
  CloseFullScreenAd();
  Step(0.2f);
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(second.got, std::vector<bool>{false});
}

TEST_F(AdManagerTest, WithoutAdsOnThePlatformTheRewardIsGrantedAtOnceWithoutTipOrVideo) {
  eng::SetCurrentPlatform(eng::PlatformKind::Other);
  StartLoaded();
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  // Checked before any frame runs: the grant is made inside the call.
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  // Gives a tip or a video the frame it would need to appear, so that the checks for their absence
  // mean something.
  Frame();
  EXPECT_TRUE(Tips().empty());
  EXPECT_EQ(FullScreenAd(), nullptr);
  // Banners and interstitials still show there.
  EXPECT_NE(Banner(), nullptr);
}

// The HUD's offers and the undo video follow the same rule, so each platform is checked here.
TEST_F(AdManagerTest, PhonesAndTheMacBuildPlayTheVideoEveryOtherPlatformGrantsAtOnce) {
  const std::pair<eng::PlatformKind, bool> cases[] = {{eng::PlatformKind::Android, true},
                                                      {eng::PlatformKind::Ios, true},
                                                      {eng::PlatformKind::Mac, true},
                                                      {eng::PlatformKind::Other, false}};
  for (const auto& [platform, playsVideo] : cases) {
    eng::SetCurrentPlatform(platform);
    StartLoaded();
    EXPECT_EQ(AdManager::PlatformHasAds(), playsVideo) << eng::PlatformName(platform);
    Answers answers;
    ads->ShowRewardedAd(answers.Callback());
    Frame();
    EXPECT_EQ(FullScreenAd() != nullptr, playsVideo) << eng::PlatformName(platform);
    // Where a video plays, the list is still empty after one frame, because the answer waits for
    // the reward or the closing.
    EXPECT_EQ(answers.got, playsVideo ? std::vector<bool>{} : std::vector<bool>{true})
        << eng::PlatformName(platform);
    Stop();
  }
}

TEST_F(AdManagerTest, AVideoThatLoadsWhileACallbackIsPendingIsShownAtOnce) {
  Start();
  Step(0.2f);
  ASSERT_EQ(ads->rewardedState, State::Loading);
  Answers answers;
  // Set directly, because ShowRewardedAd would answer false during a load and keep nothing, as the
  // earlier tests show.
  ads->rewardVideoCallBack = answers.Callback();
  Step(1.3f);
  ASSERT_NE(FullScreenAd(), nullptr);
  EXPECT_EQ(FullScreenAd()->Name(), "RewardedVideo");
  // The video opened as its load came in, a little before the last step ended, so another 5.2
  // seconds take it past the reward.
  Step(5.2f);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
}

TEST_F(AdManagerTest, AFailedShowAnswersFalseAndLoadsTheNextVideo) {
  StartLoaded();
  sim->Network().FailNextShows(1);
  eng::LogCapture log;
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  // One frame is enough for the whole sequence: the refusal, the answer to the caller and the
  // request for the next video.
  Frame();
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(FullScreenAd(), nullptr);
  EXPECT_EQ(log.Count("QADEBUG AdManager OnRewardedFailedToShow"), 1);
  EXPECT_EQ(ads->rewardedState, State::Loading);
}

TEST_F(AdManagerTest, AFailedBannerStaysUntilItsOwnRetryReplacesIt) {
  StartLoaded();
  ads->DestroyBannerAd();
  // The fault hits whichever load comes next. All three ads are loaded by now, so that is the
  // banner requested by the check below.
  sim->Network().FailNextLoads(1);
  eng::LogCapture log;
  ads->Check();
  // Ids tell one banner view from the next, so an unchanged id means that the failed view was not
  // replaced.
  const uint64_t failedId = ads->bannerView->Id();
  Step(1.2f);
  ASSERT_EQ(ads->bannerState, State::Failed);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "QADEBUG AdManager OnBannerFailedToLoad message: No fill"));
  EXPECT_EQ(ads->bannerRetries, 1);
  ASSERT_NE(Banner(), nullptr);
  // After a failure the banner's node stays in the tree but is hidden.
  EXPECT_FALSE(Banner()->ActiveSelf());
  // The once-a-second checks leave the failed banner alone.
  Step(1.5f);
  // 2.7 seconds after the request and about 1.7 after the failure: at least one check has run, and
  // the retry is not yet due.
  EXPECT_EQ(ads->bannerView->Id(), failedId);
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestBannerAd"), 1);
  // Three seconds after the failure, which came about a second after the request.
  Step(1.6f);
  // 4.3 seconds after the request. The failure came at about 1 s, so the retry was due at about 4
  // s.
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestBannerAd"), 2);
  EXPECT_NE(ads->bannerView->Id(), failedId);
  // The count drops as the retry fires, not when a load succeeds: the new banner is still loading
  // at this point.
  EXPECT_EQ(ads->bannerRetries, 0);
  Step(1.3f);
  EXPECT_EQ(ads->bannerState, State::Loaded);
  EXPECT_TRUE(Banner()->ActiveSelf());
}

TEST_F(AdManagerTest, ARetryDuringATicketRequestsNothingAndTheCheckTakesTheFailedBannerDown) {
  StartLoaded();
  ads->DestroyBannerAd();
  sim->Network().FailNextLoads(1);
  ads->RequestBannerAd();
  Step(1.2f);
  ASSERT_EQ(ads->bannerState, State::Failed);
  StorageManager::Instance()->BuyTicketFree(GoodId::Ticket1);
  eng::LogCapture log;
  // Takes the clock to about 4.2 seconds after the request, past the retry due at about 4 s, and
  // lets several checks run on the way.
  Step(3.0f);
  EXPECT_FALSE(ads->bannerView);
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestBannerAd"), 0);
  // The retry did fire and was counted off, even though the ticket kept it from requesting
  // anything.
  EXPECT_EQ(ads->bannerRetries, 0);
}

TEST_F(AdManagerTest, AnInterstitialAskedForAfterAFailedLoadLoadsAtOnceAndTheRetryReplacesIt) {
  StartLoaded();
  ads->ShowInterstitialAd(false);
  Frame();
  // Must come before the ad is closed, since closing starts the next load at once and that is the
  // load meant to fail.
  sim->Network().FailNextLoads(1);
  CloseFullScreenAd();
  Step(1.2f);
  // A failed interstitial is dropped altogether, unlike a failed banner, whose view stays until it
  // is replaced. That is why the call below finds nothing and loads anew.
  ASSERT_FALSE(ads->interstitialAd);
  EXPECT_EQ(ads->interstitialRetries, 1);
  eng::LogCapture log;
  ads->ShowInterstitialAd(false);
  EXPECT_EQ(log.Count("QADEBUG AdManager ShowInterstitialAd"), 1);
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestAndLoadInterstitialAd"), 1);
  ASSERT_TRUE(ads->interstitialAd);
  const uint64_t askedFor = ads->interstitialAd->Id();
  // Not ready yet: only the log line, and no second request.
  ads->ShowInterstitialAd(false);
  EXPECT_EQ(log.Count("QADEBUG AdManager Interstitial ad is not ready yet"), 1);
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestAndLoadInterstitialAd"), 1);
  // The retry, three seconds after the failure.
  Step(3.1f);
  // The ad asked for was requested 1.2 s after the close and loaded at about 2.2 s; the retry, due
  // at about 4 s, then replaces it although it was ready.
  EXPECT_EQ(log.Count("QADEBUG AdManager RequestAndLoadInterstitialAd"), 2);
  EXPECT_NE(ads->interstitialAd->Id(), askedFor);
  Step(1.3f);
  EXPECT_EQ(ads->interstitialState, State::Loaded);
  // The one asked for had loaded too before the retry replaced it.
  EXPECT_EQ(log.Count("QADEBUG AdManager OnInterstitialLoaded"), 2);
}

TEST_F(AdManagerTest, WithNoFillEveryFailureIsLoggedAndRetriedEveryThreeSecondsNeverShown) {
  // A fill of zero makes the network refuse each load; it is set before Start so that the first
  // requests fail too.
  ads::DesktopNetworkSettings().fill = 0.0;
  eng::LogCapture log;
  Start();
  Step(10.0f);
  // Requests at 0.1 s, then 3 s after each failure (which comes a second after its request).
  for (const char* line :
       {"QADEBUG AdManager RequestAndLoadRewardedAd", "QADEBUG AdManager RequestAndLoadInterstitialAd",
        "QADEBUG AdManager RequestBannerAd"}) {
    // The cycle is four seconds, so requests fall at about 0.1, 4.1 and 8.1 s: three in ten
    // seconds. The upper bound would catch retries piling up on one another.
    EXPECT_GE(log.Count(line), 3) << line;
    EXPECT_LE(log.Count(line), 4) << line;
  }
  EXPECT_GE(log.Count("No fill"), 2);
  // Failures come at about 1.1, 5.1 and 9.1 s, so two is a floor with room to spare for timing.
  EXPECT_GE(log.Count("QADEBUG AdManager OnInterstitialFailedToLoad message: No fill"), 2);
  EXPECT_GE(log.Count("QADEBUG AdManager OnBannerFailedToLoad message: No fill"), 2);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No fill"));
  Answers answers;
  ads->ShowRewardedAd(answers.Callback());
  ads->ShowInterstitialAd(false);
  Frame();
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(Tips(), std::vector<std::string>{"Video is not ready"});
  EXPECT_EQ(FullScreenAd(), nullptr);
  // Either no banner node or a hidden one will do; what matters is that the player sees none.
  EXPECT_FALSE(Banner() && Banner()->ActiveSelf());
}

TEST_F(AdManagerTest, AFullScreenAdTakesEveryTapWhileShown) {
  StartLoaded();
  GameManager* game = GameManager::Instance();
  ASSERT_FALSE(game->glassList.empty());
  // Glass 2: the one the level-1 tutorial lets the player lift first.
  eng::Node* glass = game->glassList[2]->GetNode();
  ads->ShowInterstitialAd(false);
  Frame();
  ASSERT_NE(FullScreenAd(), nullptr);
  Tap(*glass);
  EXPECT_EQ(game->selectIndex, GameManager::NOT_SELECT);
  eng::Node* hit = eng::PointerInput::Get().LastTapHit();
  ASSERT_NE(hit, nullptr);
  // The tap was taken by the ad itself, not merely lost on its way to the board.
  EXPECT_NE(hit->Path().find("adLayer/Interstitial"), std::string::npos) << hit->Path();
  CloseFullScreenAd();
  Step(0.5f);
  Tap(*glass);
  // The same tap works once the ad is closed, so the earlier one failed because of the ad and not
  // because this glass could not be lifted.
  EXPECT_NE(game->selectIndex, GameManager::NOT_SELECT);
}

TEST_F(AdManagerTest, AFullScreenAdTakesTheKeysAndTheBackKeyClosesIt) {
  StartLoaded();
  eng::Node* restartOffer = Find("Main/Canvas/uiLayer/refreshLayer");
  ASSERT_NE(restartOffer, nullptr);
  ads->ShowInterstitialAd(false);
  Frame();
  ASSERT_NE(FullScreenAd(), nullptr);
  eng::LogCapture log;
  // The desktop's restart key never reaches the HUD under the ad.
  eng::Keys::Press("r");
  Step(0.5f);
  EXPECT_FALSE(restartOffer->ActiveSelf());
  // The restart key must not count as a way to close the ad either.
  ASSERT_NE(FullScreenAd(), nullptr);
  eng::Keys::Press("escape");
  Frame();
  Frame();
  EXPECT_EQ(FullScreenAd(), nullptr);
  EXPECT_EQ(log.Count("QADEBUG AdManager OnInterstitialClosed"), 1);
  // Released with the ad.
  eng::Keys::Press("r");
  Frame();
  // With the ad gone the same key opens the offer, which shows that the key works and was held
  // back before.
  EXPECT_TRUE(restartOffer->ActiveSelf());
}

TEST_F(AdManagerTest, DebugBuildsUseTheNetworksTestUnitsAndTheTestDevice) {
  struct Case {
    bool debug;
    std::string banner, interstitial, rewarded;
    std::vector<std::string> devices;
  };
  const Case cases[] = {
      {true,
       "ca-app-pub-3940256099942544/6300978111",
       "ca-app-pub-3940256099942544/1033173712",
       "ca-app-pub-3940256099942544/5224354917",
       {"SIMULATOR", std::string(ads::TestDeviceId())}},
      {false,
       ads::ProductionAdUnits().banner,
       ads::ProductionAdUnits().interstitial,
       ads::ProductionAdUnits().rewarded,
       {"SIMULATOR"}},
  };
  // The flag is shared by the whole test program, so it is put back after the loop to keep later
  // tests in the mode they expect.
  const bool saved = Common::isDebug;
  for (const Case& c : cases) {
    // Chosen before the scene starts, because the units and the test devices are read as the ads
    // are set up and requested.
    Common::isDebug = c.debug;
    StartLoaded();
    EXPECT_EQ(ads->bannerView->UnitId(), c.banner);
    EXPECT_EQ(ads->interstitialAd->UnitId(), c.interstitial);
    EXPECT_EQ(ads->rewardedAd->UnitId(), c.rewarded);
    // The simulator is listed in both modes; the physical test device is added only in debug.
    EXPECT_EQ(sim->requestConfiguration.testDeviceIds, c.devices);
    EXPECT_EQ(sim->requestConfiguration.tagForChildDirectedTreatment,
              ads::TagForChildDirectedTreatment::Unspecified);
    EXPECT_TRUE(sim->pauseOnBackground);
    Stop();
  }
  Common::isDebug = saved;
  EXPECT_EQ(ads::TestDeviceId().size(), 32u);
}

TEST_F(AdManagerTest, QuittingWithLoadsInFlightStopsTheNetworkCleanly) {
  Start();
  // Requests go out at about 0.1 s and are answered about a second later, so at 0.3 s they are
  // still waiting.
  Step(0.3f);
  ASSERT_GT(sim->Network().PendingCount(), 0u);
  scene->Quit();
  EXPECT_EQ(sim->Network().PendingCount(), 0u);
  // The manager goes with the scene, so after Quit it is looked up through the static accessor and
  // not through `ads`.
  EXPECT_EQ(AdManager::Existing(), nullptr);
}

}  // namespace
