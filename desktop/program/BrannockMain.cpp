// The desktop application.
#include "desktop/program/BrannockProgram.h"

int main(int argc, char** argv) { return RunTheDesktopProgram(argc, argv); }
