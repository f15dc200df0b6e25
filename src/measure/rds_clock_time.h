// Conversion of the RDS clock-time message (Modified Julian Day and time word) into texts.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Every field is empty when the clock time was not transmitted. Month and weekday are the
// untranslated English names of rds_names.h; the others are numbers formatted for display.
struct TRDSDateTime {
  std::string Day;      // "%02d"
  std::string Month;    // "Jan" .. "Dec"
  std::string Year;     // "%04d"
  std::string Weekday;  // "Mon" .. "Sun"
  std::string Hour;     // "%-2u"
  std::string Minute;   // "%-2u"
  std::string Offset;   // "%s%2d:%-2d": sign, whole hours, minutes (0 or 30)

  bool operator==(const TRDSDateTime&) const = default;
};

// `mjd` is the Modified Julian Day; `timeWord` holds the UTC hour in bits 16-12, the minute in
// bits 11-6, the offset sign in bit 5 (1 = negative) and the local offset in half hours in
// bits 4-0. A zero day or time word gives the empty record. A day number whose date falls
// outside the calendar table leaves the month name empty.
TRDSDateTime DecodeClockTime(uint32_t mjd, uint32_t timeWord);

}  // namespace qv
