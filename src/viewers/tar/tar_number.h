// Numeric header fields: the one reader for every encoding a tar writer uses
// (octal, two's complement octal, base-256, base-64), the typed readers with
// their limits, the folding of the mode field and the texts of its messages.
#pragma once

#include <cstdint>

#include "kit/byteview.h"

constexpr uint64_t kTarMax63 = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kTarMax64 = 0xFFFFFFFFFFFFFFFFull;

// Reads the field; -1 when it cannot be read. `lowest` is the magnitude of the
// most negative value allowed. No type name: nothing is printed but the one-time
// base-64 warning; quiet: nothing at all.
int64_t tar_number(ByteView field, const char* type, uint64_t lowest, uint64_t highest, bool octal_only, bool quiet);

// The folded permission bits: 0x100 read, 0x80 write, 0x40 execute.
uint16_t tar_mode(ByteView field);
int64_t tar_time(ByteView field);
int64_t tar_uid(ByteView field);
int64_t tar_gid(ByteView field);
int64_t tar_off(ByteView field);
int64_t tar_size(ByteView field);
int64_t tar_umax(ByteView field);

// '[' text ']' with every '%' doubled, cut to the buffer of `size` bytes.
void tar_quote(const char* text, size_t length, char* buffer, size_t size);
// "[" text "]", a text of 256 characters or more cut after 256 with "...".
const char* tar_bracket(const char* text);
// Decimal text of a signed 64-bit value inside a buffer of at least 21 bytes.
const char* dec64(int64_t value, char* buffer);
