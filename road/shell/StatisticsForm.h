#pragma once
// The statistics of the current view's model: how many entities of each kind it holds.
#include "road/shell/units/PellamForms.h"

class TButton;
class TLabel;

class TStatisticsForm : public TPellamForm {
    VCL_CLASS(TStatisticsForm)
public:
    explicit TStatisticsForm(TComponent* owner);
    // Points, cad points, lines, curves, arcs, rays, texts, triangles.
    TLabel* Count[8] = {};
    TButton* OK = nullptr;
    void FormShow();
};

void InstallStatisticsCommand();
