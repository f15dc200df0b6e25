// qv_render_icon: renders the program's SVG icon as a square PNG for the icon theme's fixed
// sizes.   qv_render_icon ICON.svg SIZE OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv) {
  // Set before QGuiApplication exists, and only when the caller has chosen no platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  // Exactly three arguments are needed; a size that is not a number reads as 0 and, like one above
  // 1024, gets the usage text.
  const int size = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  if (size <= 0 || size > 1024) {
    err << "usage: qv_render_icon ICON.svg SIZE OUTPUT.png\n";
    return 64;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    err << "qv_render_icon: cannot read " << argv[1] << "\n";
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // Starting transparent keeps whatever the icon leaves undrawn clear in the PNG.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The document is drawn over the whole square image.
  svg.render(&painter);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    err << "qv_render_icon: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
