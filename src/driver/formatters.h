// Small value formatters shared by many viewers: the scratch-text ring, numbers
// with thousands commas, and the console pause before an emergency exit.
#pragma once

#include <cstdint>

char* scratch_text();
int wait_any_key();
const char* commas_i64(int64_t value);
const char* commas_u32(uint32_t value);
