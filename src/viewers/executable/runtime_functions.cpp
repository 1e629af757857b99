// The runtime function table of the exception directory printed (option P).
#include "kit/output.h"
#include "viewers/executable/image_linkage.h"
#include "viewers/executable/image_print.h"

namespace {

// Prints the runtime function table of an image, one line per function with its begin and end
// address and, where a symbol was found, its label. The walk decodes the entries and looks up the
// labels, then passes each record to the printer.
class RuntimeFunctionPrinter : public RuntimeFunctionSink {
 public:
  void function(const RuntimeFunction& f) override {
    out_message("  %08X  %08X other missing?", f.function.BeginAddress, f.function.EndAddress);
    if (f.labelled) out_message("  %.*s", static_cast<int>(f.label.size()), f.label.data());
    out_text("\n");
  }
};

}  // namespace

void print_runtime_functions(const PeHeaders& h, const CoffSymbolTable* symbols) {
  // A negative count means there is no usable table, so not even the heading appears.
  if (runtime_function_count(h) < 0) return;
  out_text("Runtime Function Table (Exception handling)\n");
  out_text("  Begin     End       Handler   HndlData  PrologEnd\n");
  out_text("  --------  --------  --------  --------  --------\n");
  RuntimeFunctionPrinter printer;
  walk_runtime_functions(h, symbols, printer);
}
