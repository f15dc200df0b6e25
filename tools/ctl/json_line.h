// One JSON object per output line, with its keys in the order they were added.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace qvctl {

class JsonLine {
 public:
  JsonLine& Add(const char* key, const QString& value);
  JsonLine& Add(const char* key, const char* value) { return Add(key, QString::fromUtf8(value)); }
  JsonLine& Add(const char* key, long long value);
  JsonLine& Add(const char* key, int value) { return Add(key, static_cast<long long>(value)); }
  JsonLine& Add(const char* key, double value);
  JsonLine& Add(const char* key, bool value);
  // Adds a value that is already JSON text (an object or an array).
  JsonLine& AddRaw(const char* key, const QByteArray& json);

  QByteArray Text() const { return "{" + body_ + "}"; }
  // Writes the line to `out` and flushes it, so that a reader sees every line at once.
  void Print(FILE* out = stdout) const;

  // A JSON string; control characters (C0, DEL and C1) are written as \u escapes.
  static QByteArray Quote(const QString& text);

 private:
  void Key(const char* key);
  QByteArray body_;
};

}  // namespace qvctl
