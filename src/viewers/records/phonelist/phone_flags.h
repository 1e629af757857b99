// The record flags of the telephone list, carried into its entries.
#pragma once

#include <cstdint>

enum PhoneFlag : uint32_t {
  kSawComma = 0x1,
  kSawColon = 0x2,
  kSawOpenParen = 0x4,
  kSawCloseParen = 0x8,
  kSawOpenBrace = 0x10,
  kSawCloseBrace = 0x20,
  kSawOpenBracket = 0x40,
  kSawCloseBracket = 0x80,
  kSawCR = 0x100,
  kSawLF = 0x200,
  kSawCRLF = 0x400,
  kJoinedAnd = 0x1000,      // "AND" or "ET" joined to "&"
  kSplitFamilies = 0x2000,  // two family names split
  kSecondFamily = 0x4000,   // the entry for the second family name
  kNumberFound = 0x8000,
  kSawPassword = 0x10000,  // "PWD"
  kFirstFamilyForm = 0x20000,
  kSecondFamilyForm = 0x40000,
};
