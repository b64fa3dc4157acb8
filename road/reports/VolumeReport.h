#pragma once
// The earthwork volume report: the header of the run's choices, the column heading block of the
// loaded style, one line per reported surface and one station line per station with areas,
// volumes, the station's net volume and the cumulative volumes, and the money totals; an HTML page
// in the road's report folder, shown in the viewer. With the Road > Reports > Volumes command.
#include <cstdio>
#include <string>

// Header items 1 to 8 that the style enables (flags[n] for item n).
void WriteVolumeReportHeader(std::FILE* file, const bool flags[9]);
// The report of the generator's road and range with the loaded style; false when nothing was
// written (no style, no road, the run did not start or the file could not be made).
bool WriteVolumeReport();
// The file the report is written to: the road's report folder, its description (its number
// without one) made safe as a file name, "-Volumes.htm".
std::string VolumeReportFileName(int road);
// The coordinate section of the measured pieces of the run just reported (outline store mode):
// per station and surface the cut then the fill pieces, each with its area, centroid and numbered
// outline points, then per surface a table of its pieces. Nothing without a style or a road; an
// error box naming the road when the run kept no outlines.
void WriteOutlineSection(std::FILE* file);
// The style, the range form and the checks, then the report.
void RunVolumeReport();
// The command: the road's sections computed, the generator around RunVolumeReport.
void VolumeReportCommand();
void InstallVolumeReportSeams();
