#pragma once

// Asks the renderer's picture cache to decode, once the first frame is drawn, the pictures of
// everything a player can open from the board: the HUD's hidden offers, the settings, the
// level list and its rows, the shop with its pages and confirmations, the win screen and
// what follows it, the tips and the ads' own screens. A panel opened later finds its pictures
// made; nothing happens when nothing draws.
void PrefetchPanelPictures();

// Asks the cache to decode, while the managers start, the pictures of the shown nodes of the
// main scene and of the board's templates, which the first frame draws.
void PrefetchStartPictures();

// Once the record and the levels are read: asks the cache to decode, while the managers go on
// starting, the pictures of the units of the level the board opens on (in the player's skin),
// and the tutorial's hand where that level shows it.
void PrefetchBoardPictures();
