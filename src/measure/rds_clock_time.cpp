/*
 * Decodes the RDS clock-time message into display texts. The Modified Julian Day becomes day,
 * month, year and weekday, and the bit fields of the time word give hour, minute and local offset.
 * Names come from rds_names, and numbers go through a small snprintf helper.
 */
#include "measure/rds_clock_time.h"

#include <cstdio>

#include "measure/rds_names.h"

namespace qv {
namespace {

// A formatting error gives an empty string; longer output is cut to the 32-byte buffer.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[32];
  if (std::snprintf(buffer, sizeof buffer, format, args...) < 0) return {};
  return buffer;
}

}  // namespace

TRDSDateTime DecodeClockTime(uint32_t mjd, uint32_t timeWord) {
  TRDSDateTime result;
  if (mjd == 0 || timeWord == 0) return result;

  const double day = mjd;
  const auto yearPrime = static_cast<int64_t>((day - 15078.2) / 365.25);
  const auto yearDays = static_cast<int64_t>(static_cast<double>(yearPrime) * 365.25);
  const auto monthPrime =
      static_cast<int64_t>((day - 14956.1 - static_cast<double>(yearDays)) / 30.6001);
  const int64_t dayOfMonth = static_cast<int64_t>(mjd) - 14956 - yearDays -
                             static_cast<int64_t>(static_cast<double>(monthPrime) * 30.6001);
  // Month primes 14 and 15 are January and February counted as months 13 and 14; k moves them into
  // the next year and back to months 1 and 2.
  const int64_t k = (monthPrime == 14 || monthPrime == 15) ? 1 : 0;
  const int64_t year = 1900 + yearPrime + k;
  const int64_t month = monthPrime - 1 - 12 * k;

  const unsigned hour = (timeWord >> 12) & 0x1FU;
  const unsigned minute = (timeWord >> 6) & 0x3FU;
  const bool negative = ((timeWord >> 5) & 1U) != 0;
  const int offsetHours = static_cast<int>((timeWord >> 1) & 0x0FU);
  const int offsetMinutes = (timeWord & 1U) != 0 ? 30 : 0;

  result.Day = Format("%02d", static_cast<int>(dayOfMonth));
  result.Month = MonthName(static_cast<int>(month));
  result.Year = Format("%04d", static_cast<int>(year));
  // MJD 0 was a Wednesday, so the added 2 maps it to index 2, "Wed".
  result.Weekday = WeekdayName(static_cast<int>((mjd + 2U) % 7U));
  result.Hour = Format("%-2u", hour);
  result.Minute = Format("%-2u", minute);
  result.Offset = Format("%s%2d:%-2d", negative ? "-" : "+", offsetHours, offsetMinutes);
  return result;
}

}  // namespace qv
