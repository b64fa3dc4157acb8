#pragma once
// The superelevation diagram window: a window of the superelevation display model (station across,
// percent up, scaled independently) that the user cannot close himself; while "Hold View" is
// checked in its popup menu, moving to another IP leaves its view alone, otherwise the view follows
// the run-off of the current curve.
#include "road/display/DisplayForms.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TMenuItem;

class TSuperDisplayForm : public TDQMDisplayForm {
    VCL_CLASS(TSuperDisplayForm)
public:
    explicit TSuperDisplayForm(TComponent* owner);
    TMenuItem* HoldView = nullptr;

    void FormShow();
    void HoldViewClick();
    bool IsViewHeld() const;
    // The superelevation editor's close; the window refuses every other.
    void CloseByEditor();

protected:
    void DoClose(TCloseAction& action) override;

private:
    bool closing_ = false;
};

// The diagram's layer (text 8978) in the model: made the only current and marked layer and shown
// when it is new; whether it was added.
bool EnsureSuperLayer(TDQM* model);

// The diagram zoomed to the run-off around the master's current IP, over the road's
// superelevation records; nothing while the window's view is held (or without records or an IP).
// Whether the view changed.
bool ZoomSuperDisplayToCurrentIP(TSuperDisplayForm* form);
// The same over the given records, around the given IP of an alignment of ipCount IPs.
struct HorizIPRecord;
struct SuperelevationRecord;
bool ZoomSuperDisplayToIP(TSuperDisplayForm* form, const HorizIPRecord& ip,
                          const std::vector<SuperelevationRecord>& records, int ipCount);

// The browse listing of the diagram in the property editor. The editor keys its diagram entities
// by what they show: the left and right superelevation and the pivot line.
inline constexpr std::int32_t SuperLeftKey = 2, SuperRightKey = 3, SuperPivotKey = 5;
class TDQM;
struct TTextRecord;
// The model's browse handler: the listing emptied and, unless nothing was picked (kind 21), the
// entity listed; true.
bool HandleSuperBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y);
// A point (its station and superelevation), a line (its kind, its line style and its two points),
// the cursor's station, or a name alone for any other kind; the kind becomes the last browsed.
void ShowSuperEntityInfo(TDQM& model, int kind, std::int32_t id, double x);
// The point's station and superelevation, under "label name" when a label is given; a point that
// cannot be read shows "<missing>".
void ShowSuperPointInfo(TDQM& model, const std::string& label, std::int32_t pointId);
// A patterned line style's pattern length (and, from line type 10 on, its size) in small units.
void ShowSuperLineStyleInfo(int style);
// A text's font, height and angle.
void ShowSuperTextInfo(const TTextRecord& text);
// A point's east and north (in the order the settings ask), under the label when given.
void ShowSuperPointCoordinates(TDQM& model, const std::string& label, std::int32_t pointId);
// "in", or "mm" when the distance unit is the metre.
std::string SuperSmallUnitName();

// The diagram's seven line styles, made from the current line style: its line type with colours 1,
// 3 and 2, then dashed (line type -4) with colours 1, 3, 2 and 5.
std::array<int, 7> MakeSuperLineStyles();

// The editor's table of the diagram entities of each working record ("SUPERENT:1", 13 bytes a
// record: how many, then up to three point ids); made once.
bool CreateSuperEntityTable(int records);
void SetSuperRecordEntities(int record, const std::vector<std::int32_t>& points);
std::vector<std::int32_t> SuperRecordEntities(int record);
// Every entity of the superelevation model deleted and the entity table emptied.
void ClearSuperEntities();
// The marks of the record's points (none for record 0 or a record without entities).
void MarkSuperRecordEntities(int record);
// The model's marks cleared, then the record's points marked (when one is given).
void ClearSuperMarks(int record);
// With the flag, the diagram's entities deleted and the marks cleared.
void ClearSuperDisplay(bool flag);
// The workspace of an edit: the current styles as the model's, the settings and working records,
// the entity table (8766 or 8767 when either cannot be made, false), the line styles.
bool CreateSuperWorkspace();
// An edit begins: the mode kept, state 2, the largest widening, the "supered.dat" defaults; the
// editor's flag cleared and its entities and marks cleared unless it keeps them; its result.
bool StartSuperEdit(int mode);
