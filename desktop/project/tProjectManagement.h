#pragma once
// Hands project management's dialogs to the shell's project commands (new, open, delete, compact,
// repair, copy) and the database statistics to the desktop's command 148. The program does this at start-up; tests script the commands instead.
void InstallProjectDialogs();
