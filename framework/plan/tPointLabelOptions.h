#pragma once
// The point label format of the plan views (the label part of the framework's view options): the
// codes of the labels written beside the points, separated by "\r\n", for the whole project and,
// where set, for single point records. The whole project's format is kept in the project's options
// file (section "View Options", key "Point Label Format") and read back when the project opens; a
// project that never chose one labels its points with their names ("[Name]"). The formats of
// single records last while the project is open. An empty format writes no label.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

class tSelectionSet;

class tPointLabelOptions {
public:
    // The whole project's format.
    static tString PointLabelFormat();
    // The format a point record is drawn with: its own when one was set, else the project's.
    static tString PointLabelFormat(tRecordHandle handle);
    // Sets the whole project's format; the formats of single records are dropped.
    static void PointLabelWholeDatabase(const tString& format);
    // Sets the format of every record of the set.
    static void PointLabelSelection(const tString& format, const tSelectionSet* selection);
    // Writes the whole project's format into the options file; reads it back.
    static int SavePointLabelOptions();
    static void RestorePointLabelOptions();
    // The project's format before one is chosen.
    static const char* DefaultFormat() { return "[Name]"; }
    // Forgets every format (a project closed): the default format again.
    static void Reset();
};
