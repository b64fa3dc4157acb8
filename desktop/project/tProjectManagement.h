#pragma once
// Hands project management's dialogs to the shell's project commands (new, open, delete, compact,
// repair, copy) and the database statistics to the desktop's command 148. The program does this at start-up; tests script the commands instead.
void InstallProjectDialogs();

class CPropertyPage;
class tProjectPropertiesSheet;
// The project option page of that position (0 headings, 1 projection, 2 units, 3 feature,
// 4 miscellaneous) made for the sheet; null for a page not built.
CPropertyPage* MakeProjectOptionPage(int which, tProjectPropertiesSheet* sheet);
