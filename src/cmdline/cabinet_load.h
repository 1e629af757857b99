// The cabinet library that -cab loads as it is read.
#pragma once

// Loads the cabinet library; 0 when it cannot be loaded.
int load_cabinet_library();
