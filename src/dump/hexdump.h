// Hex dump lines: an offset column, sixteen bytes in hexadecimal (or four
// 32-bit words) and the same bytes as text.
#pragma once

#include <cstdint>

#include "kit/byteview.h"
#include "kit/work.h"

// Byte lines over [from, to) of data; lines align to `from`.
void hex_lines(ByteView data, uint32_t from, uint32_t to);
// The same range as lines of little-endian 32-bit words.
void dword_lines(ByteView data, uint32_t from, uint32_t to);
// Assembles one line from its columns in gcLineBuf and prints it.
void emit_dump_line(uint32_t offset, const char* hex, const char* text);
// Byte lines whose offset column shows the memory address of each line.
void mem_hex_lines(ByteView data, uint32_t length);
// The default dump of a file: -B, -E, -blocks:, -dw, -dws.
void block_dump(Handle file, const char* name, ByteView data, uint32_t length, uint32_t size_low);
