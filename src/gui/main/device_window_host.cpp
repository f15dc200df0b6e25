/*
 * Keeps one device's session and form together. SetDevice drops the old form and session before
 * making a new pair, and forwards the form's Request signal, with the device, to the host's
 * callback. The free ShowInFront restores, raises and activates a window.
 */
#include "gui/main/device_window_host.h"

#include <QApplication>

#include "gui/devicewin/device_form.h"

namespace qv {

void ShowInFront(QWidget* window) {
  // Nothing is brought forward while a modal dialog is active, so the dialog cannot end up behind
  // it.
  if (!window || QApplication::activeModalWidget()) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

TDeviceWindowHost::TDeviceWindowHost(TDevManager& registry, RequestFn onRequest)
    : registry_(registry), onRequest_(std::move(onRequest)) {}

TDeviceWindowHost::~TDeviceWindowHost() = default;

void TDeviceWindowHost::SetDevice(TDev* dev) {
  // The form is reset before the session because it was built on it.
  form_.reset();
  session_.reset();
  if (!dev) return;
  session_ = std::make_unique<TDeviceSession>(registry_, *dev);
  form_ = std::make_unique<TDeviceForm>(*session_);
  QObject::connect(form_.get(), &TDeviceForm::Request, form_.get(),
                   [this, dev](TDeviceForm* window, int code, QObject* object, QPainter* painter) {
                     if (onRequest_) onRequest_(dev, window, code, object, painter);
                   });
}

void TDeviceWindowHost::ApplyConfig(const TConfigData& config) {
  if (form_) form_->ApplyConfig(config);
}

void TDeviceWindowHost::ShowInFront() { qv::ShowInFront(form_.get()); }

void TDeviceWindowHost::CloseWindow() {
  if (form_) form_->hide();
}

bool TDeviceWindowHost::IsShown() const { return form_ && form_->isVisible(); }

}  // namespace qv
