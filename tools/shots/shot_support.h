// What the screenshot tools share: waiting on the event loop and saving a widget's picture.
// UI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace qvshots {

// Runs the event loop until `done` or `timeoutMs`; false on time-out.
bool Wait(const std::function<bool()>& done, int timeoutMs);

// Paints `widget` and writes its picture to `path` (PNG); says on stderr, prefixed by `tool`,
// when the file cannot be written.
bool Save(QWidget& widget, const QString& path, const char* tool);

// "" for English, "-<lang>" otherwise: the file name suffix of a language's pictures.
QString Suffix(const QString& lang);

}  // namespace qvshots
