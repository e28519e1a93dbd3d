#pragma once

// Points what the lower layers ask of the higher ones at the higher ones: the record's tip,
// notice, background, device id and upload; the ad manager's tip; a panel's close request.
// Includes only ever point down (CONVENTIONS.md); a call that must go up goes through one of
// these, and this is where each is set. Runs before any scene exists, and the start-up object
// runs it again; setting it twice changes nothing.
void WireLayers();
