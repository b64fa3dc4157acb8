#pragma once
// The find window: a sheet whose pages the subsystems add (each subsystem's AddFindPages), shown
// beside the other windows. The kind tells the pages what the user asked to find (the two find
// commands of the main frame give 0 and 1).
#include "framework/app/tPropertySheet.h"

class tFindDialog : public tPropertySheet {
    DECLARE_DYNAMIC(tFindDialog)
public:
    // Asks every subsystem of the store for its pages.
    tFindDialog(int kind, CWnd* parent = nullptr);

    int FindKind() const { return m_nKind; }

    // FALSE, after telling the user, when no subsystem offered a page; the caller then still owns
    // the sheet.
    BOOL DoSemiModal() override;
    INT_PTR DoModal() override;

private:
    bool Refused();

    int m_nKind;
};
