// The columns, dates and summary of the cabinet listing.
#include "viewers/cabinet/cab_lines.h"

#include <cstdio>
#include <cstring>

#include "kit/formatters.h"
#include "platform/platform.h"
#include "viewers/cabinet/cab_format.h"

const NameRow kCabAttributeLetters[4] = {
    {kCabAttrReadOnly, "R"},
    {kCabAttrHidden, "H"},
    {kCabAttrSystem, "S"},
    {kCabAttrArchive, "A"},
};

void cab_size_column(char* dest, size_t dest_size, uint64_t value) {
  std::snprintf(dest, dest_size, "%10s", commas_i64(static_cast<int64_t>(value)));
}

size_t cab_name_and_size(char* dest, size_t dest_size, const char* name, bool utf8, uint64_t size) {
  char column[40];
  cab_size_column(column, sizeof column, size);
  // The bytes that continue a UTF-8 character take no place of their own.
  int width = 15;
  if (utf8)
    for (const char* p = name; *p != '\0'; ++p)
      if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++width;
  const int n = std::snprintf(dest, dest_size, "%-*s%s", width, name, column);
  if (n < 0) return 0;
  return static_cast<size_t>(n) < dest_size ? static_cast<size_t>(n) : dest_size - 1;
}

namespace {

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

unsigned days_in_month(int year, unsigned month) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Seconds since 1970 of a time of day on a date.
int64_t seconds_at(int64_t days, int64_t hour, int64_t minute, int64_t second) {
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

int64_t seconds_of(const std::tm& t) {
  return seconds_at(
      days_from_civil(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday)),
      t.tm_hour, t.tm_min, t.tm_sec);
}

}  // namespace

bool cab_dos_time_utc(uint16_t date, uint16_t time, std::tm* utc) {
  const int year = 1980 + (date >> 9);
  const unsigned month = (date >> 5) & 15;
  const unsigned day = date & 31;
  const int hour = time >> 11;
  const int minute = (time >> 5) & 63;
  const int second = (time & 31) * 2;
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  const int64_t as_utc = seconds_at(days_from_civil(year, month, day), hour, minute, second);
  // The local offset in force at that moment: a first guess from the offset
  // at the same wall-clock time in UTC, then once more from the moment found,
  // so a time near a change of summer time gets the right one.
  int64_t t = as_utc;
  for (int step = 0; step < 2; ++step) {
    std::tm local{};
    if (!plat::local_fields(t, &local)) return false;
    t = as_utc - (seconds_of(local) - t);
  }
  return plat::utc_fields(t, utc);
}

void cab_date_text(char* dest, size_t dest_size, uint16_t date, uint16_t time) {
  std::tm t{};
  if (!cab_dos_time_utc(date, time, &t)) {
    std::snprintf(dest, dest_size, "FILETIME!!!");
    return;
  }
  std::snprintf(dest, dest_size, "%02d/%02d/%02d  %02d:%02d", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100,
                t.tm_hour, t.tm_min);
}

void cab_summary_text(char* dest, size_t dest_size, int count, uint64_t total, uint32_t cabinet_size) {
  char head[32];
  std::snprintf(head, sizeof head, "List %d:", count);
  char column[40];
  cab_size_column(column, sizeof column, total);
  // No files, or only empty ones: there is nothing to compare the cabinet with.
  char ratio[64] = "n/a";
  if (total != 0)
    commas_real(ratio, sizeof ratio, static_cast<double>(cabinet_size) * 100.0 / static_cast<double>(total), 5);
  // The percent signs stand doubled, as the line has always shown them.
  std::snprintf(dest, dest_size, "%-15s%s  (%s%%%% Compression.)", head, column, ratio);
}
