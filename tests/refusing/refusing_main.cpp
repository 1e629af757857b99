// The program with one request for heap memory refused, so that tests see how
// a whole run ends when memory runs out. ZINTH_REFUSE_AT names the request (1
// is the first one of the run); the arguments are the program's own.
#include <cstdlib>

#include "app/run.h"
#include "kit/heap_block.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const char* nth = std::getenv("ZINTH_REFUSE_AT");
  if (nth != nullptr) heap_refuse_at(std::strtoull(nth, nullptr, 10));
  plat::program_arguments(&argc, &argv);
  return zinth_main(argc, argv);
}
