#pragma once
#include "engine/app/Application.h"

// What the engine is told about the game at start: its name, its folders and its own
// command-line options. The game binary and the tools that run the game use it alike.
eng::AppSettings CupfulAppSettings();
