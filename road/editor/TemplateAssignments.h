#pragma once
// Template assignments along the road: for the master alignment and every further alignment of
// the road table, a doubly linked list of template change records in the road model's table
// "RDEDINIT:2", each giving the left and right template from its station on. A "*" continues
// the templates about it through a transition template built for the station.
//
// The lists come from the road definition file, so every walk trusts no link: it takes at most
// as many steps as the table has records, and a link outside the table ends the list.
#include "road/roaddata/RoadRecords.h"

#include <string>
#include <vector>

// The station cursor of the assignment walk: kind 4 at an assignment station, 6 at the road's end.
struct TAssignmentCursor {
    int kind = 0;
    double station = 0;
};
TAssignmentCursor& AssignmentCursor();

// The stations of the records taken by the last PositionAssignmentsAt (null when none).
struct TAssignmentSpan {
    double least = 1e308;
    double greatest = 1e308;
};
TAssignmentSpan& AssignmentSpan();

// The template names of a record (code page 1252 short strings of 20) as UTF-8, and back.
std::string AssignmentTemplate(const TemplateChangeRecord& rec, int side);
void SetAssignmentTemplate(TemplateChangeRecord& rec, int side, const std::string& name);

// Stores rec in a new table record linked after the entry's current record (at the head without
// one); it becomes current. Answers the record number.
int InsertAssignment(int entry, TemplateChangeRecord& rec);
// Unlinks record n from the entry's list and releases it; its predecessor becomes current.
void RemoveAssignment(int entry, int n);
// Removes the entry's records from the last backwards.
void ClearAssignments(int entry);
// The record numbers of the entry's list in order, as far as its links are sound. broken is set
// when the walk ended at a link outside the table or at a loop.
std::vector<int> AssignmentList(int entry, bool* broken = nullptr);

// For every road table entry in use, the record in force at the station becomes current; the
// least and greatest of their stations go to AssignmentSpan.
void PositionAssignmentsAt(double station);
// True when a record of the entry lies at the station (within 0.001); n its number.
bool FindAssignmentAt(int entry, int& n, double station);
// Puts the station cursor at the nearest following assignment station of all entries in use, or
// at the road's end.
void AdvanceToNextAssignment();

// The template to use at the station on one side (-1 left, +1 right) of the master alignment:
// the name in is left as it is at a record naming a template, and where no template is known on
// either hand; between two different templates the transition "$$$_Interp_Left" or
// "$$$_Interp_Right" is built and named.
void InterpolatedTemplateName(int side, std::string& name, double station);
// Whether the master alignment's list is well formed on both sides; on the first fault road
// condition 78 is reported with the record's station.
bool CheckAssignmentContinuity();
// Whether a section computation may go ahead (asking, or showing the reason, as ask says).
bool ConfirmTemplatesForCompute(bool ask);
// Some record of the master alignment names a template and the master alignment has IPs.
bool HasTemplateAssignments();
// The program's checks of the open road's sections. SectionsReady: whether the road has templates
// and an alignment to compute sections over, asking about a missing part or showing it (as
// ConfirmTemplatesForCompute). RoadHasSections, quietly: some template change of the master
// alignment names a template and the current template library holds templates.
bool SectionsReady(bool ask);
bool RoadHasSections();

// Fills the road data's seam for station templates with InterpolatedTemplateName, and the
// shell's checks of the road's sections (RoadHasSections, the first natural surface defined,
// SectionsReady) that its menus and section commands use.
void InstallTemplateAssignmentServices();

inline constexpr int AssignmentCondition = 78;
inline constexpr unsigned NoTemplatesText = 20446, NoTemplatesAskText = 20447;
inline constexpr unsigned NoAlignmentText = 20448, NoAlignmentAskText = 20449;
