#pragma once
// The inverse (template 1544): distances, azimuths, height differences and scale factors between
// two stored points in grid, ellipsoid, ground and earth-centred terms, a line between them over the
// plan view, a history of stored inverses and its report "Inverse.html".
#include "framework/app/tDialog.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <vector>

class KodrinMasterClient;
struct tSystemEvent;

// A line of the inverse over the plan view; a hidden one draws nothing.
class tInverseLine : public tTMLine {
public:
    using tTMLine::tTMLine;
    void Show(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const override
    {
        if (visible_)
            tTMLine::Draw(port, driver);
    }

private:
    bool visible_ = false;
};

// One end of an inverse.
struct tInversePoint {
    long RecordID = 0;
    tString Name;
    double East = kNullDouble, North = kNullDouble, Elevation = kNullDouble;
    double Latitude = kNullDouble, Longitude = kNullDouble, Height = kNullDouble;
    double X = kNullDouble, Y = kNullDouble, Z = kNullDouble;
    double Convergence = kNullDouble;

    // The point of that id. A point whose row is gone (or id 0) holds no position: every value null.
    void Load(long recordID);
};

// The sixteen results, in report order; the azimuths are bearings, clockwise from north.
struct tInverseResults {
    double GridAzimuth = kNullDouble, GridDistance = kNullDouble, DeltaElevation = kNullDouble;
    double NSForwardAzimuth = kNullDouble, NSBackAzimuth = kNullDouble;
    double EllipsoidDistance = kNullDouble, GroundDistance = kNullDouble, DeltaHeight = kNullDouble;
    double DeltaX = kNullDouble, DeltaY = kNullDouble, DeltaZ = kNullDouble, SlopeDistance = kNullDouble;
    double ElevationScaleFactor = kNullDouble, GridScaleFactor = kNullDouble, CombinedFactor = kNullDouble;
    double TTCorrection = kNullDouble;

    // Computes every result the two points allow; the others stay null.
    void Compute(const tInversePoint& from, const tInversePoint& to);
};

struct tInverseRecord {
    int Detailed = 0;
    tInversePoint From, To;
    tInverseResults Results;
};

class tInverseDialog : public tDialog {
public:
    enum { IDD = 1544 };
    explicit tInverseDialog(CWnd* parent = nullptr);
    // Every inverse line goes from the plan view, whoever made it.
    ~tInverseDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Hides the lines and writes the report without showing it; the dialog stays open.
    void OnOK() override;
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    void OnCompute();
    void OnExpand();
    void OnStore();
    void OnReport() { Report(true); }
    void OnFromChange();
    void OnToChange();
    static void DoubleClick(CWnd* dialog);

    // Writes the history as the report (nothing when empty); show displays it. The report file
    // written, empty when none was.
    tString Report(bool show);

    long FromID = 0, ToID = 0, PickedID = 0;
    long CandidateFromID = 0, CandidateToID = 0;
    CWnd* NextFocus = nullptr;
    tInversePoint From, To;
    tInverseResults Results;
    tInverseLine* ResultLine = nullptr;
    tInverseLine* PreviewLine = nullptr;
    bool Expanded = false;
    CSize FullSize;
    CString ExpandCaption;
    std::vector<tInverseRecord> History;
    KodrinMasterClient* Subscribed = nullptr;

private:
    void Preview();
    void Commit();
    static void RemoveLines();
    static void SystemEventCallback(void* dialog, tSystemEvent* event);

    DECLARE_MESSAGE_MAP()
};
