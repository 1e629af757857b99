// Hex dump lines: an offset column, sixteen bytes in hexadecimal (or four
// 32-bit words) and the same bytes as text.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// Byte lines over [from, to) of data; lines align to `from`. The offset
// column is "hhhh:llll " below 4 GB and carries the higher groups of four
// digits from there on ("0001:0000:0010 "); with -o:n ten decimal digits, or
// as many as the offset needs.
void hex_lines(ByteView data, uint64_t from, uint64_t to);
// The same range as lines of little-endian 32-bit words.
void dword_lines(ByteView data, uint64_t from, uint64_t to);
// Assembles one line from its columns in gcLineBuf and prints it.
void emit_dump_line(uint64_t offset, const char* hex, const char* text);
// Byte lines whose offset column shows the memory address of each line.
void mem_hex_lines(ByteView data, uint32_t length);
// The default dump of a file: -B, -E, -blocks:, -dw, -dws.
void block_dump(Handle file, const char* name, ByteView data, FileSize length, uint32_t size_low);
