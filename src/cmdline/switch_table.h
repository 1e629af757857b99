// The switch table: rows tried in order for the switch's letter; the first
// row whose test holds applies. A letter without rows is an unknown switch.
#pragma once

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
