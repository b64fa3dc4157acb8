#pragma once
// Hands the dialogs of selection and editing to the desktop's commands. The program does this at
// start-up; tests script the commands instead.
void InstallEditDialogs();
