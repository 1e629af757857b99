// The one way the unit tests run the program's parts in this process: the
// fuzz frame's callable form, with the output kept. Every run starts from a
// fresh work record with its start values and the state of every viewer
// family reset; exit_program inside the body ends the run with its code.
#pragma once

#include <string>
#include <utility>

#include "harness.h"

namespace testing_support {

struct Printed {
  std::string out;             // every byte printed
  int code = fuzz::kReturned;  // the exit code, or kReturned when the body came back
  bool exited() const { return code != fuzz::kReturned; }
};

template <typename F>
Printed in_frame(F&& body) {
  fuzz::keep_output(true);
  Printed p;
  p.code = fuzz::run_with(std::forward<F>(body));
  fuzz::keep_output(false);
  p.out.assign(fuzz::last_output().begin(), fuzz::last_output().end());
  return p;
}

// What body() printed.
template <typename F>
std::string printed(F&& body) {
  return in_frame(std::forward<F>(body)).out;
}

}  // namespace testing_support
