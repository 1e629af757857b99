// The image dump as a viewer family: the reset of the state it keeps from
// file to file and the switches of a run that exercises every printer.
#pragma once

// The family's state of the run (image_run.h) back to its first state: the
// options at their defaults, the import queue empty, no trail running.
void image_family_reset();
// -obj with every option letter on.
void image_family_select_all();
