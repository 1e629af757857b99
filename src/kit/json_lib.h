// The JSON library of the program: RapidJSON, header-only. Every part of the
// program reaches it through this header, so that a misuse of the library's
// own interface ends the run as a fault of the program instead of going
// unchecked in a build without assert().
#pragma once

#include <cstdlib>

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) ((x) ? static_cast<void>(0) : std::abort())
#endif

#include <rapidjson/document.h>      // IWYU pragma: export
#include <rapidjson/error/en.h>      // IWYU pragma: export
#include <rapidjson/stringbuffer.h>  // IWYU pragma: export
#include <rapidjson/writer.h>        // IWYU pragma: export
