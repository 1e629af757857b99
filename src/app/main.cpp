#include "app/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  plat::program_arguments(&argc, &argv);
  return zinth_main(argc, argv);
}
