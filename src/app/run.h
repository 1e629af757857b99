// The run from start to exit.
#pragma once

// Runs the whole program; returns only when the first allocation fails.
int zinth_main(int argc, char** argv);
// The line that tells what the run will do, built in gcMsgBuf and printed.
void print_mode_line();
