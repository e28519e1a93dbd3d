// The background: the picture the player chose, or the animated object for background 7,
// scaled to cover the board layer on every screen shape.
#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"
#include "engine/ui/Image.h"

void UIManager::RefreshBg() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  const int id = storage->GetCurBg();
  if (id == curBgId) return;
  curBgId = id;
  eng::Prefs::SetInt(CUR_BG_ID, id);
  ShowBg(id);
}

void UIManager::ShowBg(int bgId) {
  const std::string text = (bgId <= 9 ? "0" : "") + std::to_string(bgId);
  if (bgId == kAnimatedBgId) {
    if (eng::Node* special = bgPrefab07.Get()) special->SetActive(true);
    return;
  }
  if (eng::Node* special = bgPrefab07.Get()) special->SetActive(false);
  eng::Image* bg = bgImage.Get();
  if (!bg) return;
  if (!scenePictureKept_) {
    scenePicture_ = bg->Picture();
    scenePictureKept_ = true;
  }
  const std::string path = BG_PICTURE + text;
  bg->SetPicture(eng::Resources::FindFile(path, {".png"}).empty() ? scenePicture_ : path);
}

// The width rule alone leaves bars above and below on screens taller than the reference
// (20:9 phones), so the scale is raised until the height is covered too; the sides are cut.
void UIManager::FitBg() {
  eng::Node* layer = gameLayer.Get();
  eng::Image* bg = bgImage.Get();
  if (!layer) return;
  fittedFor_ = layer->RectSize();
  if (!bg) return;
  const eng::Vec2 bgSize = bg->GetNode()->RectSize();
  if (bgSize.x <= 0 || bgSize.y <= 0) return;
  const float s = std::max(fittedFor_.x / bgSize.x, fittedFor_.y / bgSize.y);
  bg->GetNode()->localScale = {s, s, s};
  for (auto& ref : bgNodeList)
    if (eng::Node* n = ref.Get()) n->localScale = {s, s, s};
}
