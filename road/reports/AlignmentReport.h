#pragma once
// The alignment report of the open road (its horizontal IPs or elements, its vertical IPs, the
// templates assigned along it and its superelevation) and the station report of the design points
// of the cross-section shown. Both are HTML pages in the road's report folder, laid out line by
// line through the value formatter, and shown when written.
#include "road/roaddata/RoadRecords.h"

#include <cstdio>
#include <string>

// Titles and headings of the two reports.
inline constexpr unsigned AlignmentReportTitleText = 23181, StationReportTitleText = 23182;
inline constexpr unsigned OffsetAlignmentTitleText = 9013, OffsetStartEndText = 9014;
inline constexpr unsigned HorizontalTitleText = 9028, VerticalTitleText = 9029, NoRecordsText = 9030;
inline constexpr unsigned TemplatesTitleText = 21141, SuperelevationTitleText = 23180;
// The report could not be written (the file named).
inline constexpr unsigned ReportNotWrittenText = 59150;

// The file names of the reports of the open road ("<road>-Alignment.htm", "<road>-Station.htm" in
// its report folder; the road's name made a safe file name). Empty without a project.
std::string AlignmentReportFileName();
std::string StationReportFileName();

// Writes the alignment report of the open road (the route, string 0) and shows it. False, after an
// error box, when it could not be written; nothing half-written takes the report's name.
bool WriteAlignmentReport();
// Writes the station report of the section display list (its station and design points) and
// shows it; false as above.
bool WriteStationReport();

// The horizontal (horizontal set) or vertical section of one alignment of the road, with its
// section title.
void WriteAlignmentSection(std::FILE* file, int entry, bool horizontal);
void WriteSuperelevationSection(std::FILE* file);
// One horizontal record: the IP block while the horizontal editor works by IPs, else its element
// rows. next is the record that follows it (null at the end of the alignment).
void WriteHorizontalRecord(std::FILE* file, const HorizIPRecord& record, const HorizIPRecord* next, bool ipMode);
// The template listing: its heading, and the rows of every alignment in use at a station.
void WriteTemplateHeading(std::FILE* file);
void WriteTemplateStationRows(std::FILE* file, double station);
