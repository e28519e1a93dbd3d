// cupful_panelshots --panel PATH [--level N] [game options]: runs the game as `cupful` does
// and, once the board is up (the first-start gift closed), opens the panel at PATH, so
// `--headless --frames N --screenshot FILE` pictures any panel, whoever opens it in play.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/app/Application.h"
#include "engine/core/Options.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameManager.h"
#include "startup/GameSettings.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {

std::string gPanel;
int gLevel = 0;

// Opens the panel on the third frame: after the screen manager and the start-up object have
// had their first frames.
class PanelOpener : public eng::Component {
 public:
  ENG_COMPONENT("PanelOpener")
  void Update(float) override {
    if (++frames_ != 3) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->ClosePanel("GetBgLayer");
    if (gLevel > 0)
      if (StorageManager* storage = StorageManager::Instance()) {
        storage->playerData.curLevel = gLevel;
        storage->playerData.maxLevel = std::max(storage->playerData.maxLevel, gLevel);
        // A ticket that ran out long ago: from level 8 on the ticket tutorial's finger and
        // mask would otherwise cover the panel being pictured.
        if (storage->playerData.buyIdList.empty()) {
          storage->playerData.buyIdList = {1};
          storage->playerData.buyTimeList = {1};
        }
        if (GameManager* game = GameManager::Instance()) game->StartLevel();
      }
    ui->OpenPanel(gPanel, {});
  }

 private:
  int frames_ = 0;
};

// Its own usage line, then the game's options without the game's usage line.
void PrintUsage() {
  const eng::AppSettings settings = CupfulAppSettings();
  std::string game = eng::OptionsUsage(settings.command, settings.options);
  game.erase(0, game.find('\n') + 1);
  std::printf(
      "Usage: cupful_panelshots --panel PATH [--level N] [game options]\n"
      "  --panel PATH         the panel template to open over the board (Prefabs/ui/Setup)\n"
      "  --level N            build level N first\n"
      "Game options:\n%s",
      game.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    }
    if (arg == "--panel" && i + 1 < argc)
      gPanel = argv[++i];
    else if (arg == "--level" && i + 1 < argc)
      gLevel = std::atoi(argv[++i]);
    else
      rest.push_back(argv[i]);
  }
  eng::AppSettings settings = CupfulAppSettings();
  if (!gPanel.empty())
    settings.beforeScene = [] {
      eng::Scene::Current()->Root()->CreateChild("PanelOpener")->AddComponent<PanelOpener>();
    };
  return eng::RunApplication(static_cast<int>(rest.size()), rest.data(), settings);
}
