// Banner, usage text, notes and the further help texts.
#pragma once

void show_banner();
void show_usage();
[[noreturn]] void usage_exit_error();
[[noreturn]] void usage_exit_ok();
[[noreturn]] void more_help_exit();
[[noreturn]] void image_options_help_exit();
