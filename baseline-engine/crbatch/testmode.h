#pragma once
// The engine's test mode: one flag for the whole engine, off at load. Only the control keyword
// that carries the installation's access code switches it on; modules that offer test behaviour
// read it.
// Stores the flag (0 or 1) and answers the previous value.
int test_mode_set(int value);
void test_mode_enable();
int test_mode_enabled();
