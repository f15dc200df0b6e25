// The program's version as shown to the user (splash, about texts).
#pragma once

#include <QString>

namespace qv {

// "MAJOR.MINOR", or with longForm "MAJOR.MINOR.PATCH.TWEAK", from the version the program was
// built with.
QString GetProgramVersion(bool longForm);

}  // namespace qv
