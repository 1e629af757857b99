// The catalogue of video codec FOURCCs that the AVI walker trusts as chunk
// ids when it searches for the next plausible chunk header.
#pragma once

#include "kit/names.h"

// One row per codec id, in the catalogue's fixed order; the value is the
// row's number from 1, the text its key: four characters for one id, one to
// three characters for every id that begins with them ("RLE" matches "RLE "),
// or three characters, a digit, '-' and a digit for a range of ids ("H260-9").
extern const NameTable kFourccCatalogue;

// The number of the first row whose key matches the id text, or 0.
int fourcc_in_catalogue(const char* id_text);
// The same, row by row as the table reads (the reference for the fast form).
int fourcc_in_catalogue_by_rows(const char* id_text);
