#pragma once
// The one pending command error of the batch readers (control, session, station, site and
// meteorological files): a flag and a text of at most 180 bytes, cut at a character boundary of
// UTF-8 text. A run turns a pending error into its error text.
#include <cstddef>

inline constexpr std::size_t CMD_ERROR_TEXT_MAX = 180;

// Sets the flag and keeps the text cut to CMD_ERROR_TEXT_MAX bytes; a null text is an internal
// failure (traced, module "CMDERR") and changes nothing.
void cmd_error_set(const char* text);
// Clears the flag; the text stays.
void cmd_error_clear();
int cmd_error_is_set();
const char* cmd_error_text();
