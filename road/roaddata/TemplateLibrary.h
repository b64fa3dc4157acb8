#pragma once
// Template libraries: the files "TEMPLA" + four digits + ".DAT" of the template folder, the one
// library held in memory with its record table and its name index, the three cursors through
// which every reader walks it (template, element, sub-element), the edits, the single-template
// exchange file and the transition template built between two templates at a station.
//
// Names are UTF-8 here and code page 1252 in the records; they compare without regard to ASCII
// case. Every operation loads the library first and fails when that fails.
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <string>

inline constexpr int TemplateLibraryVersion = 9;
inline constexpr int TemplateRecordSize = 178;
inline constexpr int TemplateOldRecordSize = 168;
inline constexpr int TemplateExchangeRecordSize = 182;
inline constexpr int TemplateOldExchangeRecordSize = 170;
inline constexpr int TemplateLibraryMax = 10000;
// The most records an exchange file may bring after its template record.
inline constexpr int TemplateImportMax = 298;

// Language texts of the template libraries.
inline constexpr unsigned TemplateLibraryFileText = 8484;
inline constexpr unsigned TemplateNewLibraryNameText = 20585;
inline constexpr unsigned TemplateSaveFailedText = 20586;
inline constexpr unsigned TemplateNameCutText = 20587;
inline constexpr unsigned TemplateTransitionFailedText = 20588;
inline constexpr unsigned TemplateImportTooLongText = 13849;
inline constexpr unsigned TemplateImportNoRoomText = 13850;
inline constexpr unsigned TemplateDeleteLibraryText = 688;
inline constexpr unsigned TemplateFirstLibraryText = 23054;
inline constexpr unsigned TemplateKeptLibraryText = 23277;

// The text of a short string field of a record (UTF-8), and its store (cut to room bytes).
std::string TemplateText(const TemplateElementRecord& r, int offset, int room = 20);
void SetTemplateText(TemplateElementRecord& r, int offset, const std::string& utf8, int room = 20);
double TemplateDouble(const TemplateElementRecord& r, int offset);
void SetTemplateDouble(TemplateElementRecord& r, int offset, double v);
inline std::string TemplateRecordName(const TemplateElementRecord& r) { return TemplateText(r, 0, 20); }
inline void SetTemplateRecordName(TemplateElementRecord& r, const std::string& name) { SetTemplateText(r, 0, name, 20); }
// A record of that kind with nothing else set.
TemplateElementRecord MakeTemplateElement(int kind, const std::string& name);

// The folder of the library files: the project folder, else the library folder (machine setting
// "LibraryDir", else the program's own); and the file of a library number ("TEMPLA0001.DAT"; 10000 gives "0000").
std::string TemplateFolder();
std::string TemplateLibraryFileName(int number);

// Libraries.
int ScanTemplateLibraries();
bool LoadTemplateLibrary();
bool ReloadTemplateLibrary();
void FreeTemplateRecords();
bool SaveTemplateLibrary();
bool TemplateLibraryLoaded();
std::string TemplateLibraryName(int number);
int TemplateLibraryNumber(const std::string& name);
bool SelectTemplateLibrary(const std::string& name, bool saveFirst);
bool CreateTemplateLibrary(const std::string& name, bool& existed);
bool DeleteTemplateLibrary(const std::string& name, bool confirm, int keptNumber);
bool RenameTemplateLibrary(const std::string& name, int number);
bool RestoreDefaultTemplateLibrary();
int TemplateRecordCount();
int TemplateCount();
int TemplateIndexOf(const std::string& name);

// Cursor reads: each gives the element of the record that becomes current, or false with the
// cursors unchanged.
bool TemplateFind(const std::string& name, TemplateElementRecord& out);
bool TemplateFirst(TemplateElementRecord& out);
bool TemplateNext(TemplateElementRecord& out);
bool TemplateFirstElement(TemplateElementRecord& out);
bool TemplateNextElement(TemplateElementRecord& out);
bool TemplateCurrentElement(TemplateElementRecord& out);
bool TemplateNextSubElement(TemplateElementRecord& out);
bool TemplatePrevSubElement(TemplateElementRecord& out);
bool TemplateBranchA(TemplateElementRecord& out);
bool TemplateBranchB(TemplateElementRecord& out);
bool TemplateReadElement(std::int32_t n, TemplateElementRecord& out);
bool TemplateFindElement(const std::string& name, TemplateElementRecord& out);
bool TemplateFindElementByText(const std::string& text, TemplateElementRecord& out);
int TemplateSubElementCount(const std::string& templateName);
// The cursors (-1: none) and the links of a record, for the readers that walk the chains.
std::int32_t TemplateCursor();
std::int32_t TemplateElementCursor();
std::int32_t TemplateSubElementCursor();
bool TemplateRecordLinks(std::int32_t n, std::int32_t& a, std::int32_t& b, std::int32_t& c);

// Edits.
bool TemplateCreate(const std::string& name);
bool TemplateDelete(const std::string& name);
bool TemplateCopy(const std::string& source, const std::string& target);
bool TemplateCopyElement(const std::string& source, const std::string& target, const std::string& element,
                         bool createTarget);
bool TemplateRename(std::int32_t record, const std::string& name);
bool TemplateSetText(std::int32_t record, const std::string& text);
bool TemplateSetPairs(double a1, double a2, double b1, double b2);
// Inserts after the record (a sub-element; into a decision's A chain when intoA, else its B
// chain), or appends a design surface (kind 2) to the current template. The new record's
// number and owner are filled in data.
bool TemplateInsertElement(std::int32_t after, bool intoA, bool continueOnA, bool skipNameCheck,
                           TemplateElementRecord& data);
bool TemplateDeleteRecord(std::int32_t n);
bool TemplateRenameElement(std::int32_t n, const std::string& name);
bool TemplateUpdateElement(const TemplateElementRecord& data);
// The element of that number and name takes the data with another kind (the element kinds 3 to
// 10 only); false otherwise.
bool TemplateChangeElementKind(const TemplateElementRecord& data);
bool TemplateHasSingleSuccessor(std::int32_t n);
bool TemplateMoveBranchBToA(std::int32_t n);
void MakeUniqueElementName(TemplateElementRecord& data);
// The name incremented once (LAYER9 -> LAYES0, Z -> A1 ...), as MakeUniqueElementName steps.
std::string IncrementElementName(const std::string& name);

// The single-template exchange file.
bool TemplateExport(const std::string& file);
bool ReadExchangeTemplateName(const std::string& file, std::string& name, bool& exists);
bool TemplateImport(const std::string& file, const std::string& name, bool eraseFile);

// The transition template between A and B at station x (A at xA, B at xB) under the new name;
// answers the name of the template to use (A when the transition fails).
std::string BuildTransitionTemplate(const std::string& a, const std::string& b, const std::string& newName,
                                    double x, double xA, double xB);

// The template of a side (-1 left, +1 right) at a station from the route's template changes: at a
// change the name stays; between two changes whose templates (a "*" taking the one before) differ,
// the transition template "$$$_Interp_Left" or "$$$_Interp_Right" is built and named; equal ones
// give that template. Through the alignment editor's seam when it is filled.
void InterpolateStationTemplate(int side, std::string& name, double station);

// Back to the state at program start: no library loaded, the tables released, names forgotten.
void ResetTemplateLibrary();
