// The image dump as a viewer family: the reset of the state it keeps from
// file to file and the switches of a run that exercises every printer.
#pragma once

// Options back to their defaults and the import queue emptied.
void image_family_reset();
// -obj with every option letter on.
void image_family_select_all();
