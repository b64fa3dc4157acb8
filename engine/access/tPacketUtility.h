#pragma once
// Operations on survey packets and their definitions that every subsystem needs: finding a field
// by survey field type, by name or by the table it links to, the record handle of a packet,
// copying values between packets (also of different tables), comparing packets and giving a
// packet a free name. One per project server, owned by the master client; the static operations
// need no object.
#include "engine/access/tNameUtility.h"
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"

#include <functional>
#include <vector>

class tSurveyPacket;
class tSurveyPacketDefn;

class tPacketUtility : public tMasterContextUser {
public:
    tPacketUtility();
    ~tPacketUtility() override;

    // The first field of the type from the start position (a negative start counts as 0); the
    // index is -1 and the answer 0 when there is none.
    static int FindFieldOfType(const tSurveyPacket* packet, int type, int& index, int start = 0);
    static int FindFieldOfType(const tSurveyPacketDefn* definition, int type, int& index, int start = 0);
    // The view id a link field refers to; 0 for other fields.
    static long TableIDOfField(const tSurveyPacket* packet, int field);
    static long TableIDOfField(const tSurveyPacketDefn* definition, int field);
    // The first field from the start position that links to the table type.
    static int FindFieldByLinkedTable(const tSurveyPacketDefn* definition, tTableType type, int& index, int start = 0);
    // Copies the fields of the source into the destination: every field of the same definition,
    // or, between definitions, the fields of one survey field type whose names or captions match;
    // the number of fields copied.
    static int Assign(tSurveyPacket* destination, const tSurveyPacket* source, int includeRecordID, int attributeCheck,
                      int strict);

    // By name, ignoring case, else by caption; trim removes blanks from both ends first.
    int FindFieldByName(const tSurveyPacket* packet, tString name, int& index, int trim);
    int FindFieldByName(const tSurveyPacketDefn* definition, tString name, int& index, int trim);
    // The handle of the packet's row; 0 and an empty handle without table or record id.
    int PacketRecordHandle(const tSurveyPacket* packet, tRecordHandle& handle);
    void AssignDefaults(tSurveyPacket* packet, long unused);
    // 1 when both packets share a definition and their double, long and text fields from the
    // start position are equal.
    int Equals(const tSurveyPacket* a, const tSurveyPacket* b, int start);
    // Makes the packet's name unique within the view's table; 1 when it was changed.
    int AdjustName(tSurveyPacket* packet, int viewID);

    // Checks an Arc or Curve packet before it is stored (other tables pass): different from and to
    // points, an arc's centre (point or coordinates) at nearly equal distances from both (0.05; a
    // larger difference is put to the user as a question), a curve's two orientations. A failed
    // check is shown and names the field (error flag 1); 1 when the packet may be stored.
    int ValidateFields(const tSurveyPacket* packet, int& field, int& error);

    // Record summaries. The short code of a record: its table's code text with the record id.
    tString RecordHandleSummary(tRecordHandle handle);
    // The handle a short code names; the empty handle when it names none.
    static tRecordHandle RecordHandleFromSummary(tString code);
    // The text by which the user sees a record: for observations and coordinates the points and
    // sources involved, otherwise the project's summary template of the table ("options.ini",
    // section "Summary"), the record's name, a quoted text field, the summaries of the records it
    // links to, or the table caption and the record id. The packet, when given, is the record's.
    tString Summary(tRecordHandle handle, tSurveyPacket* packet);
    // 1 when every code text fits the caption of its table; otherwise shows the mismatches.
    int VerifyRecordSummarys();
    void LoadSummaryTemplates();
    void ClearSummaryTemplates();
    // Clears the utility's cache (the table query calls it when the project closes).
    void ResetCache() { ClearSummaryTemplates(); }

    // The macro interpreter substitutes a template with a packet's fields; it installs itself
    // here. Without it the templates are not used.
    using tSubstitution = std::function<tString(const tString& macro, const tSurveyPacket* packet)>;
    static void SetSummarySubstitution(tSubstitution substitution);

    // Whether a short code fits its table's caption and letters (first letter, and a second
    // alphabetic character, among the letters allowed).
    static int SummaryCodeFitsCaption(const tString& letters, const tString& code);

private:
    tString Summary(tRecordHandle handle, tSurveyPacket* packet, int depth);
    std::vector<tString> summaryTemplates_;
};
