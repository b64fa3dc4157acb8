#pragma once
// Hands project management's dialogs to the shell's project commands (open, delete, compact,
// repair, copy source). The program does this at start-up; tests script the commands instead.
void InstallProjectDialogs();
