#pragma once
#include "app/Singleton.h"

// Screen effects. Start-up prepares the flying coins; until they exist there is nothing to
// prepare.
class EffectManager : public Singleton<EffectManager> {
 public:
  void Init();

  bool initialised = false;
};
