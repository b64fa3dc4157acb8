#pragma once
// The style changes a feature code procedure makes to the record it processes, and how they
// become a local style of that record; the hand-over of a new record's local style to the style
// library; and the list of installed fonts.
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class tFCProcedureRecords;
class tSurveyPacket;

class tFCStyleOverride {
public:
    tFCStyleOverride();
    ~tFCStyleOverride();
    // A style packet is never shared or copied.
    tFCStyleOverride(const tFCStyleOverride&) = delete;
    tFCStyleOverride& operator=(const tFCStyleOverride& other) = delete;

    // The style view of the table's records (-2 points, -3 lines, -4 texts) with a new empty
    // packet of that view; any other table gives view 0 and no packet.
    void SetTable(long tableID);
    std::int32_t StyleView() const { return view_; }
    tSurveyPacket* Packet() const { return packet_.get(); }
    // What the procedure changed of the style, applied to the record of the key.
    void Apply(std::int32_t recordKey, tFCProcedureRecords& cache) const;

private:
    std::int32_t view_ = 0;
    std::unique_ptr<tSurveyPacket> packet_;
    // The table last set and the schema its view was found in: a processing run sets the same
    // table for every record, so the view is looked up once.
    long table_ = 0;
    const void* schema_ = nullptr;
    bool tableKnown_ = false;
};

// When the style record of styleKey was changed, the record of recordKey gets a new local style:
// a copy of its own style with the changed properties, under the first free numbered name of the
// style's; otherwise a local style of the record is handed to its library, which may answer
// another style. Stops quietly where a packet, field or style is missing.
void ApplyStyleOverrides(std::int32_t recordKey, std::int32_t styleKey, tFCProcedureRecords& cache);

// A local style of the handle goes through its library's copy operation, which may leave another
// handle; a library style or an unknown handle stays as it is.
void DuplicateLocalLineStyle(long& handle);
void DuplicateLocalPointStyle(long& handle);
void DuplicateLocalTextStyle(long& handle);

// The fonts installed (fontconfig). Flags: 1 bitmap fonts, 4 TrueType and CFF outline fonts, 2
// other outline fonts; 8 one entry per face, its family name followed by the bold and italic
// texts that apply. Families in name order, faces of a family in style order; duplicates kept.
// The device context is not used: fonts do not depend on it here.
void EnumerateFonts(std::vector<tString>& names, CDC* dc, int flags);
