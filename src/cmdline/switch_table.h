// The switch table: rows tried in order for the switch's letter; the first
// row whose test holds applies. A letter without rows is an unknown switch.
#pragma once

#include "kit/work.h"

struct SwitchArg {
  const char* arg;   // the whole argument, as given
  const char* sw;    // the switch for messages: from its last leading '-' or '/' on
  const char* word;  // the switch word: from the switch letter on
  const char* rest;  // the text after the switch letter
  char letter;       // the switch letter, lower case
};

struct SwitchRow {
  char letter;
  bool (*test)(const SwitchArg&);  // null: the row always applies
  void (*apply)(const SwitchArg&);
};

void handle_switch(const SwitchArg& a);

// A switch that does nothing but turn on one viewer family, declared by the
// family's registration row: its word (the switch letter on) stands alone, or
// may go on after it. Such switches are tried after the letter's own rows,
// before its error row.
enum class SwitchForm { Whole, Prefix };
struct FamilySwitch {
  const char* word = nullptr;
  SwitchForm form = SwitchForm::Whole;
};
bool family_switch_matches(const FamilySwitch& s, const SwitchArg& a);
// The switch field that a family's switch turns on, or null when the argument
// is none of them. The application installs it once per run.
using FamilySwitchLookup = int WorkRec::* (*)(const SwitchArg& a);
void set_family_switches(FamilySwitchLookup lookup);
