#pragma once
// The pan-to dialog (template 206): centres the plan view on a point or a coordinate pair, and can
// set the view's size at the same time. Semi-modal; picks in the plan view fill its fields.
#include "framework/app/tDialog.h"
#include "engine/base/tValueTypes.h"

class tDataView;

class tPanToDlg : public tDialog {
public:
    enum { IDD = 206 };
    explicit tPanToDlg(CWnd* parent = nullptr);
    ~tPanToDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    int DoFFI(tFFI* ffi) override;

    // A typed coordinate replaces a chosen point.
    void OnCoordinateChange();
    // A point named (typed or picked) shows its position in the coordinate edits; a name that
    // names no point takes away the position its predecessor showed.
    void OnPointNameChange();

    // Set while a pan-to dialog exists: command 32935 is disabled then.
    static bool PanToOpen();

    tDataView* TargetView = nullptr;
    long PointID = 0;
    double TargetEast = kNullDouble;
    double TargetNorth = kNullDouble;
    double ViewLength = kNullDouble;

private:
    int EastID() const;
    int NorthID() const;
    void ShowPosition(double east, double north);

    // Set while a pick fills the fields, so their change notes do not undo the pick.
    bool filling_ = false;
    // Whether the coordinate edits show the named point's position.
    bool namedPosition_ = false;

    DECLARE_MESSAGE_MAP()
};
