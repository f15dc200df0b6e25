// The map picture of the pack file: the item "Map" (a Windows bitmap file). Called once at
// start-up on the user-interface thread.
#pragma once

#include <QByteArray>
#include <QString>

#include "fleet/pack/pack_result.h"

namespace qv {

inline constexpr char kMapItemName[] = "Map";

struct TMapPicture {
  QByteArray Bitmap;  // the item's data; empty when there is none
  QString Problem;    // English reason when the pack could not be read or written; else empty
  PackStatus Status = PackStatus::Ok;  // of that read or write (PackStatusText for the user)
};

// Reads the pack at `packPath` and returns its "Map" item. When the file does not exist an empty
// pack is written there first (and the picture is empty).
TMapPicture LoadMapPicture(const QString& packPath);

}  // namespace qv
