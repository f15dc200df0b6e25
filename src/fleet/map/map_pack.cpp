/*
 * Loads the map picture from the pack file, first writing an empty pack when the file is absent. A
 * failed write or read fills Problem and Status and leaves no bitmap. A pack without the Map item
 * gives an empty bitmap.
 */
#include "fleet/map/map_pack.h"

#include <QFileInfo>

#include "fleet/pack/item_packager.h"

namespace qv {

TMapPicture LoadMapPicture(const QString& packPath) {
  TMapPicture picture;
  TItemPackager pack;
  if (!QFileInfo::exists(packPath)) {
    const PackResult written = pack.SaveToFile(packPath);
    picture.Problem = written.Message;
    picture.Status = written.Status;
    return picture;
  }
  const PackResult loaded = pack.LoadFromFile(packPath);
  if (!loaded.ok()) {
    picture.Problem = loaded.Message;
    picture.Status = loaded.Status;
    return picture;
  }
  if (const TPackItem* item = pack.FindByName(QString::fromLatin1(kMapItemName)))
    picture.Bitmap = item->Data();
  return picture;
}

}  // namespace qv
