/*
 * Maps each PackStatus to one short user-facing text marked for the translation catalogue.
 * Statuses that a user cannot act on differently share one text: TooShort and BadMagic both read
 * as "not a pack", and the four table and data faults read as "damaged".
 */
#include "fleet/pack/pack_status_text.h"

#include "text/translatable_text.h"

namespace qv {

const char* PackStatusText(PackStatus status) {
  switch (status) {
    case PackStatus::Ok:
      return "";
    case PackStatus::OpenFailed:
      return TranslatableText("the pack file cannot be opened");
    case PackStatus::ReadFailed:
      return TranslatableText("the pack file cannot be read");
    case PackStatus::WriteFailed:
      return TranslatableText("the pack file cannot be written");
    case PackStatus::TooShort:
    case PackStatus::BadMagic:
      return TranslatableText("the file is not a pack");
    case PackStatus::BadVersion:
      return TranslatableText("the pack's version is not supported");
    case PackStatus::BadTable:
    case PackStatus::BadBlock:
    case PackStatus::BadData:
    case PackStatus::SizeMismatch:
      return TranslatableText("the pack file is damaged");
    case PackStatus::TooLarge:
      return TranslatableText("the pack is too large");
  }
  // Reached only for a value outside the enumerators, such as an integer cast to PackStatus.
  return "";
}

}  // namespace qv
