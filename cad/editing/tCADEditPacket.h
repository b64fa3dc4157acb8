#pragma once
// The line work entry dialog (148): the framework's packet editor under a tab control (1129) that
// chooses the kind of item to enter, one item editor per tab. The store button (1177) writes the
// shown packet as a new record of the tab's table in one undo step and prepares the next item to
// begin where this one ended. The dialog runs semi-modally and deletes itself when closed; the
// items stored since it opened are kept, oldest first.
//
// tAddPacket: the framework's dialog that shows an empty packet of one table and, on OK, adds it
// as a new row in one undo step.
#include "framework/app/tEditPacket.h"
#include "engine/records/tRecordHandle.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"

#include <memory>
#include <vector>

class tCADEditPacket;
class tSurveyPacket;
class tUndoAction;


// The values of one Curve packet; bearings clockwise from north in radians (the packet holds them
// counter-clockwise from east), null for a bearing left to be worked out.
struct tCurveData {
    long ID = 0;
    long FromPointID = 0;
    long ToPointID = 0;
    double StartBearing = 1e308;
    double EndBearing = 1e308;
    double Billow = 0.0;
    long LayerID = 0;
    long LineStyleID = 0;
    void Read(const tSurveyPacket& packet);
    void Write(tSurveyPacket& packet) const;
};

// One stored item: 0 line, 1 curve, 2 arc. Curve holds a curve's values as the user entered them.
struct tEnteredItem {
    int Kind = 0;
    tRecordHandle Item;
    long FromPointID = 0;
    long ToPointID = 0;
    double StartDirection = 0.0;
    double EndDirection = 0.0;
    tCurveData Curve;
};

class tCADItemEditor {
public:
    explicit tCADItemEditor(tCADEditPacket* dialog) : dialog_(dialog) {}
    virtual ~tCADItemEditor() = default;
    virtual void Caption(tString& caption) const = 0;
    virtual void Leave();
    virtual void Prepare() {}
    virtual void PointEntered() = 0;
    // Nonzero when the item was stored.
    virtual int Store() = 0;
    virtual void ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field);

protected:
    tCADEditPacket* dialog_;
};

// Straight lines between two existing points, written to the Line table.
class tLineItemEditor : public tCADItemEditor {
public:
    static constexpr unsigned kSamePoints = 756, kUndoName = 762, kNoFromCoords = 59395, kNoToCoords = 59396;
    static constexpr int kFromField = 1, kToField = 2;
    explicit tLineItemEditor(tCADEditPacket* dialog);
    ~tLineItemEditor() override;
    void Caption(tString& caption) const override;
    void Prepare() override;
    void PointEntered() override;
    int Store() override;
    tSurveyPacket* Packet() const { return packet_.get(); }

private:
    std::unique_ptr<tSurveyPacket> packet_;
};

// Smooth curves between two points with a bearing at each end; a bearing left empty is worked out
// from the neighbouring items or the chord so that the chain has no kinks.
class tCurveItemEditor : public tCADItemEditor {
public:
    static constexpr unsigned kUndoName = 761, kBadBearing = 760, kWorkedOut = 55360;
    static constexpr int kIDField = 0, kFromField = 1, kToField = 2, kStartField = 3, kEndField = 4, kBillowField = 5,
                         kLayerField = 6, kStyleField = 7;
    explicit tCurveItemEditor(tCADEditPacket* dialog);
    ~tCurveItemEditor() override;
    void Caption(tString& caption) const override;
    void Prepare() override;
    void PointEntered() override;
    int Store() override;
    void ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field) override;
    // After every item the dialog appends: the previous curve's empty end bearing follows the new
    // item, and a chain closed onto a first curve with an empty start bearing is smoothed there.
    void AfterAppend(tCADEditPacket* dialog);
    // Fill an empty start bearing from the item before (none: the chord) and an empty end bearing
    // from the item after (none: mirrored about the chord).
    static void StartTangent(tSurveyPacket& packet, const tEnteredItem* previous);
    static void EndTangent(tSurveyPacket& packet, const tEnteredItem* next);
    tSurveyPacket* Packet() const { return packet_.get(); }

private:
    std::unique_ptr<tSurveyPacket> packet_;
};

// Circular arcs between two points around a centre point, typed centre coordinates or, with
// neither, the centre that makes the arc leave its from point tangent to the item before.
class tArcItemEditor : public tCADItemEditor {
public:
    static constexpr unsigned kUndoName = 759, kNoCentre = 757, kNoCentreCoords = 59397, kRadiiDiffer = 1211,
                              kWorkedOut = 55360;
    static constexpr int kFromField = 1, kToField = 2, kCentreField = 3, kCentreXField = 4, kCentreYField = 5,
                         kMinorField = 6;
    // Ends farther apart than this in radius are questioned.
    static constexpr double kRadiusTolerance = 0.05;
    explicit tArcItemEditor(tCADEditPacket* dialog);
    ~tArcItemEditor() override;
    void Caption(tString& caption) const override;
    void Prepare() override;
    void PointEntered() override;
    int Store() override;
    void ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field) override;
    tSurveyPacket* Packet() const { return packet_.get(); }

    // The steps of a store, public for the tests.
    bool Check();
    bool TangentCentre();
    bool RadiusCheck();
    // True when the tangents are the bearings towards the centre plus a quarter turn.
    bool Direction() const;

private:
    std::unique_ptr<tSurveyPacket> packet_;
    double fromE_ = 1e308, fromN_ = 1e308, toE_ = 1e308, toN_ = 1e308, centreE_ = 1e308, centreN_ = 1e308;
    int minorArc_ = 1;
};

class tCADEditPacket : public tEditPacket {
    DECLARE_DYNAMIC(tCADEditPacket)
public:
    enum { IDD = 148 };
    static constexpr int kTabs = 1129, kStore = 1177;
    // The tabs' images: 16 pixels wide, pure blue masked.
    static constexpr UINT kTabImages = 144;
    // Mode 0 opens on the line tab, 1 on the curve tab, 2 on the arc tab.
    tCADEditPacket(CWnd* parent, int mode);
    ~tCADEditPacket() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int DoFFI(tFFI* ffi) override;

    // The store button: stores the current editor's item and prepares the next, or puts the user
    // back on the failing line.
    void OnStore();
    void OnTabChanged();

    void Append(const tEnteredItem& item);
    // Appends a stored item (the repairs of its neighbours made in the same undo step) and ends
    // the step; false, the user told and the history as it was, when the step could not be stored.
    bool AppendStored(const tEnteredItem& item, std::unique_ptr<tUndoAction>& undo);
    void RestartUnlessContinued(long fromPointID);
    const std::vector<tEnteredItem>& History() const { return history_; }
    CTabCtrl& Tabs() { return tabs_; }
    tCADItemEditor* CurrentEditor() const { return current_; }
    tLineItemEditor& LineEditor() { return *line_; }
    tCurveItemEditor& CurveEditor() { return *curve_; }
    tArcItemEditor& ArcEditor() { return *arc_; }
    int FirstTab() const { return firstTab_; }

protected:
    void ExchangeField(CDataExchange* pDX, CWnd* control, tSurveyPacket& packet, int field) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::vector<tEnteredItem> history_;
    CTabCtrl tabs_;
    CImageList images_;
    CBitmap imageStrip_;
    std::unique_ptr<tLineItemEditor> line_;
    std::unique_ptr<tCurveItemEditor> curve_;
    std::unique_ptr<tArcItemEditor> arc_;
    tCADItemEditor* current_ = nullptr;
    int firstTab_ = 0;
};

class tAddPacket : public tEditPacketDlg {
    DECLARE_DYNAMIC(tAddPacket)
public:
    // The undo step of an addition, and the message when the table refused the row.
    static constexpr unsigned kUndoName = 58727, kNotAdded = 58728;
    explicit tAddPacket(CWnd* parent = nullptr);
    ~tAddPacket() override;
    // The table whose packet is shown and added (its defaults filled in); the caption is the
    // table's.
    void Type(long tableID);
    long TableID() const { return tableID_; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The record the last OK added, 0 for none.
    long AddedID() const { return addedID_; }

private:
    long tableID_ = 0;
    long addedID_ = 0;
    std::unique_ptr<tSurveyPacket> packet_;
};

// Fills the CAD commands' entries of the editing work: 127, 128 and 129 the line work entry on its
// line, curve and arc tab, and 33397 add a text; and the record property pages.
void InstallEditingCommands();
