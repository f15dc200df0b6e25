// The device window of a site of the fleet list: made by the device object's window factory and
// owned by it; it keeps the window's session on the device object of the program's registry.
// Closing only hides the window. UI thread only.
#pragma once

#include <QPainter>
#include <functional>
#include <memory>

#include "devicewin/device_session.h"
#include "devicewin/device_window.h"

namespace qv {

class TDeviceForm;

class TDeviceWindowHost : public IDeviceWindow {
 public:
  // (device object, window, request code, chart for code 3 or null, its painter or null)
  using RequestFn = std::function<void(TDev*, TDeviceForm*, int, QObject*, QPainter*)>;

  // `registry` owns the device object and outlives this window.
  TDeviceWindowHost(TDevManager& registry, RequestFn onRequest);
  ~TDeviceWindowHost() override;

  void SetDevice(TDev* dev) override;
  void ApplyConfig(const TConfigData& config) override;
  void ShowInFront() override;
  void CloseWindow() override;
  bool IsShown() const override;

  TDeviceForm* Form() const { return form_.get(); }

 private:
  TDevManager& registry_;
  RequestFn onRequest_;
  std::unique_ptr<TDeviceSession> session_;
  std::unique_ptr<TDeviceForm> form_;  // after session_: goes first
};

// Shows `window` and brings it to the front, unless a modal dialog is open.
void ShowInFront(QWidget* window);

}  // namespace qv
