#pragma once
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

// The base of every panel: the component at the root of a panel template. The screen manager
// builds the panel from its template, calls Init, OnShowing and OnShowed, and later OnClosing
// and OnClosed before destroying it (UIManager::OpenPanel / ClosePanel).
//
// A panel class names itself with ENG_COMPONENT: that text is the class-name key under which
// the screen manager enters the open panel, and what Close asks it to close. Its registrar
// binds OnClickClose among its handlers so a close button can name it:
//
//   const eng::Registrar<LevelLayer> registrar([](auto& type) {
//     type.Handler("OnClickClose", &LevelLayer::OnClickClose) ...
//
// "PanelBase" itself is registered too, for a panel with nothing of its own but closing.
class PanelBase : public eng::Component {
 public:
  ENG_COMPONENT("PanelBase")
  void Dump(nlohmann::json& out) const override;

  virtual void Init(const std::vector<std::any>& openArgs);
  virtual void OnShowing() {}
  virtual void OnShowed() {}
  virtual void OnClosing() {}
  virtual void OnClosed() {}
  // Bound to the panel's close button, called by the tap-outside closer and by the back key.
  virtual void OnClickClose();
  // A notice is shown one at a time: one opened while another is open waits, in order,
  // until those before it have closed.
  virtual bool IsNotice() const { return false; }

  // Entered in the screen manager's table. A panel that has left it (closed, about to be
  // destroyed) takes no more taps.
  bool IsOpen() const { return inTable_; }
  // Opened by the touch of the frame now running: input is handled on either side of the
  // clock's frame tick, so the frame before counts too.
  bool JustOpened() const;
  // The class-name key: the registered type name.
  std::string PanelName() const { return std::string(TypeName()); }

  // The panel path it was opened with; empty until opened.
  std::string skinPathBase;
  // The values given at opening.
  std::vector<std::any> args;

  // How Close reaches the screen manager, which knows its panels while they do not know it:
  // the top layer points this at UIManager::ClosePanel (startup/LayerWiring.cpp). Called
  // with the class-name key; left empty, Close does nothing.
  static std::function<void(const std::string&)>& CloseRequest();

 protected:
  void Close();

 private:
  friend class UIManager;
  bool inTable_ = false;
  // The scene clock's frame in which the screen manager opened it.
  long long openedFrame_ = 0;
};
