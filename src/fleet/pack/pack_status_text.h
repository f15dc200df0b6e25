// The reason of a failed pack read or write as shown to the user: one short text per status,
// marked for the catalogue and translated by the caller (the detailed PackResult::Message is
// English and meant for logs and the command-line tools).
#pragma once

#include "fleet/pack/pack_result.h"

namespace qv {

// The untranslated text of status; empty for PackStatus::Ok.
const char* PackStatusText(PackStatus status);

}  // namespace qv
