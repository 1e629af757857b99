#include "driver/run.h"

int main(int argc, char** argv) { return zinth_main(argc, argv); }
