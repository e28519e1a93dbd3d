#include "ui/EffectManager.h"

void EffectManager::Init() { initialised = true; }
