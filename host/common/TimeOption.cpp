/*
 * Parses an ISO 8601 timestamp into seconds since the epoch in UTC plus the zone's offset. It
 * accepts only the 19-character date-time followed by Z, ±hhmm or ±hh:mm, and it rejects dates
 * that timegm has to normalise.
 */
#include "host/common/TimeOption.h"

#include <cstdio>
#include <ctime>

namespace host {

std::optional<FixedTime> ParseIsoTime(const std::string& text) {
  // %n counts the characters the six fields took; requiring 19 rejects short fields, e.g.
  // 2026-1-02T09:05:03 stops at 18.
  int year, month, day, hour, minute, second, consumed = 0;
  // NOLINTNEXTLINE(cert-err34-c): fields of at most four digits cannot overflow an int.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                  &second, &consumed) != 6 ||
      consumed != 19) {
    return std::nullopt;
  }
  // A second of 60 is let through as a leap second.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::string zone = text.substr(19);
  long offset = 0;
  if (zone != "Z") {
    int zoneHours, zoneMinutes, zoneConsumed = 0;
    // A zone other than Z needs a sign and at least four more characters; the colon form is
    // recognised only at exactly six characters.
    if (zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
    bool colon = zone.size() == 6 && zone[3] == ':';
    const char* format = colon ? "%2d:%2d%n" : "%2d%2d%n";
    // The digits read plus the sign must cover the whole zone, so trailing text after the minutes
    // is refused.
    if (std::sscanf(zone.c_str() + 1, format, &zoneHours, &zoneMinutes, &zoneConsumed) != 2 ||
        static_cast<size_t>(zoneConsumed) + 1 != zone.size() || zoneHours > 23 ||
        zoneMinutes > 59) {
      return std::nullopt;
    }
    // +09:00 gives 9*3600 = 32400; -0130 gives -(3600+1800) = -5400.
    offset = (zoneHours * 3600L + zoneMinutes * 60L) * (zone[0] == '-' ? -1 : 1);
  }
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC, so `local` is the wall-clock time counted as if it were UTC.
  time_t local = timegm(&fields);
  // timegm normalises 31 February and the like; such a date is no date.
  if (fields.tm_mday != day || fields.tm_mon != month - 1) return std::nullopt;
  // Subtracting the offset gives UTC: 09:05:03+09:00 becomes 00:05:03 UTC.
  return FixedTime{static_cast<double>(local - offset), offset};
}

}  // namespace host
