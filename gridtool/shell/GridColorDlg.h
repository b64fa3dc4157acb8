#pragma once
// The grid colouring choice: which open grids to colour and how finely (a slider from 0, cells eight
// times the grid's intervals, to 11, cells a 256th of them).
#include "platform/mfc/Dialog.h"

#include <vector>

class CDrummelDoc;

class CGridColorDlg : public CDialog {
public:
    explicit CGridColorDlg(CDrummelDoc& doc, CWnd* parent = nullptr);

    // After OK: the slot numbers of the chosen grids and the factor the intervals are divided by.
    std::vector<int> Chosen() const;
    double ResolutionFactor() const;
    static double FactorOfPosition(int position);

    std::vector<unsigned char> selection;
    int position = 5;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDrummelDoc& doc_;
};
