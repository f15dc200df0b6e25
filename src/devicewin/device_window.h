// The device window as the program's main window drives it: the device object creates it through
// its window factory and owns it; the main window gives it the settings and brings it up or
// hides it. User-interface thread only.
#pragma once

#include "link/dev.h"

namespace qv {

struct TConfigData;

class IDeviceWindow : public IDeviceForm {
 public:
  // The program's settings (as after a change in the settings dialog or another window).
  virtual void ApplyConfig(const TConfigData& config) = 0;
  // Shows the window and brings it to the front, unless a modal dialog is open.
  virtual void ShowInFront() = 0;
  // Closes the window (hides it; the device object and its window live on).
  virtual void CloseWindow() = 0;
  virtual bool IsShown() const = 0;
};

}  // namespace qv
