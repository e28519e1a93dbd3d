#pragma once

// The ticket tutorial's steps inside the shop, as the shop drives them: the finger on the
// shop's three guide targets (ShopLayer::guideObjs) while the tutorial is due.
namespace ShopGuide {

// The tutorial is due: the player reached the ticket level and never owned a ticket.
bool Due();
// When the shop opens: guide target 0.
void ShowStep2();
// When a page scroll by tab ends: guide target 1.
void ShowStep3();
// When the free ticket's animation has stopped: guide target 2 (shown whether due or not).
void ShowStep4();
// Removes the finger.
void Hide();

}  // namespace ShopGuide
