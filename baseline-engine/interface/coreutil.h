#pragma once
// Core values of the engine: the run-in-progress flag, the engine's own file version text and the
// test-mode access code check.
//
// The access code is a setting: key "TestModeCode" of section "FERRIX" of the settings file
// "pelmora.ini", and without that key the code the engine is delivered with, text 4 of its
// resource library. The engine never writes it to its log and never shows it.

// 0 or 1; the run sets it while a session runs.
void coreutil_set_running(int running);
int coreutil_running();
// The engine library's file version text (at most 79 characters), read once and kept; empty
// (traced) when the library has no version information.
const char* coreutil_file_version();
// 1 when the text is not null and equals the installation's access code (with case), else 0.
int coreutil_test_code_matches(const char* text);
// The settings file, section and key of the access code.
inline constexpr const char* CORE_SETTINGS_FILE = "pelmora.ini";
inline constexpr const char* CORE_SETTINGS_SECTION = "FERRIX";
inline constexpr const char* CORE_TEST_CODE_KEY = "TestModeCode";
// The engine's text that holds the delivered access code.
inline constexpr unsigned short CORE_DELIVERED_TEST_CODE_TEXT = 4;
// The flag and the cached version as at load (tests).
void coreutil_reset_state();
