// The pieces of the listing's lines: the name and size columns, the date of
// a file (its DOS date and time taken as local time, shown in UTC), the
// attribute letters and the summary line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "kit/names.h"

// The attribute letters, in the order they are printed.
extern const NameRow kCabAttributeLetters[4];
// Bits that any of the letters stands for.
constexpr uint16_t kCabLetterBits = 0x27;

// The name padded with blanks to 15 characters and the size with thousands
// commas right-aligned in 10 characters (wider when 10 cannot hold it). A
// name in UTF-8 (the name attribute of its record) is padded by its
// characters rather than its bytes. Returns the length written.
size_t cab_name_and_size(char* dest, size_t dest_size, const char* name, bool utf8, uint64_t size);

// The size column alone.
void cab_size_column(char* dest, size_t dest_size, uint64_t value);

// The UTC calendar fields of a DOS date and time taken as local time; false
// when they name no real date and time or the conversion fails.
bool cab_dos_time_utc(uint16_t date, uint16_t time, std::tm* utc);

// "DD/MM/YY  HH:MM" of a DOS date and time, or "FILETIME!!!".
void cab_date_text(char* dest, size_t dest_size, uint16_t date, uint16_t time);

// The summary line without its line end: the count, the total and the ratio
// of the cabinet's size to the total.
void cab_summary_text(char* dest, size_t dest_size, int count, uint64_t total, uint32_t cabinet_size);
