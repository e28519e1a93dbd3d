/*
 * Polls the keys each frame and passes a back or escape press to the topmost open panel's own
 * close action. Panels beneath it are not tried when it has no usable close button.
 */
#include "ui/PanelBackKey.h"

#include <vector>

#include "engine/input/Keys.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "ui/PanelBase.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<PanelBackKey> registrar;
}  // namespace

bool PanelBackKey::HasCloseButton(const PanelBase& panel) {
  std::vector<eng::Button*> buttons;
  panel.GetNode()->GetComponentsInChildren(buttons);
  // The click must target this very panel: a button bound to another object's OnClickClose does
  // not count.
  for (const eng::Button* button : buttons)
    if (button->interactable && button->enabled && button->GetNode()->ActiveInHierarchy() &&
        button->boundClick.target.Get() == &panel && button->boundClick.name == "OnClickClose")
      return true;
  return false;
}

void PanelBackKey::Update(float /*dt*/) {
  // SDL names Android's back key "AC Back".
  if (!eng::Keys::Down("escape") && !eng::Keys::Down("ac back")) return;
  UIManager* ui = UIManager::Existing();
  PanelBase* top = ui ? ui->TopPanel() : nullptr;
  if (top && HasCloseButton(*top)) top->OnClickClose();
}
