/*
 * Places and draws a tooltip-style balloon window pointing at a screen anchor or an anchor
 * control. Each setter stores its value and calls Arrange, which collects the sizes of the icon,
 * the title and any added controls. ArrangeBalloon turns those sizes into a layout, which Arrange
 * applies to the children, the window and its mask. Shape joins the rounded body and the
 * three-point tail into one region, which both the mask and the painted outline use. The balloon
 * closes through Dismiss on a click, when its hide timer runs out, or, while hideOnDeactivate_ is
 * set, when its owner's window deactivates or hides.
 */
#include "gui/widgets/balloon.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace qv {
namespace {

// An information sign of our own: a blue disc with a white "i".
QPixmap DrawnInfoIcon() {
  QPixmap icon(16, 16);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
  p.setBrush(QColor(0x2A, 0x6E, 0xD8));
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(6.7, 3.0, 2.6, 2.6));
  p.drawRect(QRectF(6.9, 6.6, 2.2, 6.4));
  return icon;
}

}  // namespace

QPixmap BalloonIcon(const QString& name) {
  // Only "INFO" gives an icon; any other name yields a null pixmap, which SetIcon(name) turns into
  // false. The theme's icon is preferred, and the drawn one is used when the theme has none or
  // gives no 16x16 pixmap.
  if (name != QLatin1String("INFO")) return {};
  const QIcon themed = QIcon::fromTheme(QStringLiteral("dialog-information"));
  if (!themed.isNull()) {
    const QPixmap pixmap = themed.pixmap(16, 16);
    if (!pixmap.isNull()) return pixmap;
  }
  return DrawnInfoIcon();
}

TBalloon::TBalloon(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      icon_(new QLabel(this)),
      title_(new QLabel(this)) {
  // Together with the window flags, this keeps the balloon from taking activation or focus when
  // shown, so the owner's window stays the active one.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setAutoFillBackground(true);
  icon_->setFixedSize(16, 16);
  icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setForegroundRole(QPalette::ToolTipText);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &TBalloon::Dismiss);
  // The filter lets the owner's top-level window deactivating or hiding dismiss the balloon (see
  // eventFilter).
  if (owner) owner->window()->installEventFilter(this);
}

void TBalloon::SetAnchorControl(QWidget* control) {
  anchorControl_ = control;
  Arrange();
}

void TBalloon::SetHorzAlign(int align) {
  style_.HorzAlign = align;
  Arrange();
}

void TBalloon::SetVertAlign(int align) {
  style_.VertAlign = align;
  Arrange();
}

void TBalloon::SetTailPosition(int position) {
  tailPosition_ = position;
  Arrange();
}

void TBalloon::SetAnchorX(int x) { SetAnchor(QPoint(x, anchor_.y())); }
void TBalloon::SetAnchorY(int y) { SetAnchor(QPoint(anchor_.x(), y)); }

void TBalloon::SetAnchor(QPoint screen) {
  anchor_ = screen;
  Arrange();
}

void TBalloon::AddControl(QWidget* control) {
  if (!control) return;
  control->setParent(this);
  // A control its creator already resized keeps that size; otherwise it takes its size hint.
  // Arrange places it later.
  if (!control->testAttribute(Qt::WA_Resized)) control->adjustSize();
  control->move(0, 0);
  control->show();
  controls_.emplace_back(control);
}

bool TBalloon::SetIcon(const QString& name) {
  const QPixmap icon = BalloonIcon(name);
  if (icon.isNull()) return false;
  SetIcon(icon);
  return true;
}

void TBalloon::SetIcon(const QPixmap& icon) { icon_->setPixmap(icon); }

void TBalloon::SetTitle(const QString& title) {
  setWindowTitle(title);
  title_->setText(title);
  title_->adjustSize();
}

void TBalloon::Arrange() {
  TBalloonInput in;
  in.Anchor = anchor_;
  if (anchorControl_)
    in.AnchorRect = QRect(anchorControl_->mapToGlobal(QPoint(0, 0)), anchorControl_->size());
  in.Icon = icon_->size();
  in.Title = title_->size();
  in.HasCaption = !windowTitle().isEmpty();
  // Controls deleted elsewhere are dropped first, so geometry_.Controls[i] lines up with
  // controls_[i] in the loop below.
  std::erase_if(controls_, [](const QPointer<QWidget>& c) { return c.isNull(); });
  for (const QPointer<QWidget>& c : controls_) in.Controls.push_back(c->size());

  geometry_ = ArrangeBalloon(in, style_);
  // The tail position and anchor ArrangeBalloon chose are kept, so a later SetAnchorX or
  // SetAnchorY combines with the arranged anchor.
  tailPosition_ = geometry_.TailPosition;
  anchor_ = geometry_.Anchor;
  icon_->setGeometry(geometry_.Icon);
  title_->setGeometry(geometry_.Title);
  // The icon is shown only together with the title.
  icon_->setVisible(geometry_.ShowTitle);
  title_->setVisible(geometry_.ShowTitle);
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->setGeometry(geometry_.Controls[i]);

  setGeometry(geometry_.Window);
  // The mask cuts the window down to body plus tail; the rest of its rectangle is neither drawn
  // nor clickable.
  setMask(Shape());
  hideTimer_.stop();
  // Every arrangement restarts the auto-hide countdown; a delay of zero or less turns auto-hide
  // off.
  if (hideDelay_ > 0) hideTimer_.start(hideDelay_);
  update();
}

QRegion TBalloon::Shape() const {
  // Corner is treated as a diameter, so a Corner of 8 gives rounded corners of radius 4.
  const qreal radius = style_.Corner / 2.0;
  QPainterPath body;
  body.addRoundedRect(QRectF(geometry_.Body), radius, radius);
  const QRegion bodyRegion(body.toFillPolygon().toPolygon());
  const QRegion tail(QPolygon({geometry_.Tail[0], geometry_.Tail[1], geometry_.Tail[2]}));
  return bodyRegion.united(tail);
}

void TBalloon::showEvent(QShowEvent* event) {
  Arrange();
  raise();
  QWidget::showEvent(event);
}

void TBalloon::paintEvent(QPaintEvent*) {
  // A black line one pixel wide along the inside of the shape's outline.
  const QRegion shape = Shape();
  // A pixel whose four neighbours all lie in the shape is inner; removing those leaves a border
  // one pixel wide. A 10x10 square keeps its outer ring of 100 - 64 = 36 pixels.
  const QRegion inner = shape.intersected(shape.translated(1, 0))
                            .intersected(shape.translated(-1, 0))
                            .intersected(shape.translated(0, 1))
                            .intersected(shape.translated(0, -1));
  QPainter p(this);
  p.setClipRegion(shape.subtracted(inner));
  p.fillRect(rect(), Qt::black);
}

void TBalloon::mousePressEvent(QMouseEvent* event) {
  // The click is accepted so it goes no further than the balloon.
  event->accept();
  Dismiss();
}

void TBalloon::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && hideOnDeactivate_ &&
      isVisible()) {
    hideTimer_.stop();
    Dismiss();
  } else if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    showNormal();  // a balloon is never minimised
  }
  QWidget::changeEvent(event);
}

bool TBalloon::eventFilter(QObject* watched, QEvent* event) {
  // The balloon itself never holds the activation; its owner's window losing it (or hiding)
  // stands for the balloon losing it.
  if (hideOnDeactivate_ && isVisible() &&
      (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide) &&
      parentWidget() && watched == parentWidget()->window()) {
    hideTimer_.stop();
    Dismiss();
  }
  return QWidget::eventFilter(watched, event);
}

void TBalloon::Dismiss() {
  hideTimer_.stop();
  // Returning early when hidden means Dismissed is emitted once per showing, even if the timer, a
  // click and a deactivation all reach Dismiss.
  if (!isVisible()) return;
  hide();
  Q_EMIT Dismissed();
}

}  // namespace qv
