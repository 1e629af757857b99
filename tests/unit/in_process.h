// A run of the program's parts inside the test process: a fresh work record
// with its start values, output captured in memory, exit_program caught.
#pragma once

#include <string>

#include "driver/output.h"
#include "driver/work.h"

namespace testing_support {

struct ExitCalled {
  int code;
};

class InProcess {
 public:
  InProcess() {
    alloc_work();
    set_work_defaults();
    gpWork->ghStdOut = 1;
    gpWork->gbStdOutReady = 1;
    sink_ = {&InProcess::take, this};
    out_set_sink(&sink_);
    set_exit_hook([](int code) { throw ExitCalled{code}; });
  }
  ~InProcess() {
    if (gpWork != nullptr) out_flush();
    out_set_sink(nullptr);
    set_exit_hook(nullptr);
    free_work();
  }
  InProcess(const InProcess&) = delete;
  InProcess& operator=(const InProcess&) = delete;

  // Everything printed so far.
  const std::string& out() {
    if (gpWork != nullptr) out_flush();
    return out_;
  }
  void clear() {
    out();
    out_.clear();
  }

 private:
  static void take(void* self, const char* data, size_t len) { static_cast<InProcess*>(self)->out_.append(data, len); }
  OutSink sink_{};
  std::string out_;
};

}  // namespace testing_support
