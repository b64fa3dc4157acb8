#pragma once
// tSDRAttributeNoteExportFilter: the attributes a data collector job kept as notes after each
// point, turned back into one comma-separated line per point: name, northing, easting, elevation
// and code, then a name and a value for every attribute of the notes that follow the point
// ("name: value" pairs, or fixed columns with the name in the first 20 characters).
#include "survey/export/tCodedFileExportFilter.h"

#include <memory>

class tSDRAttributeNoteExportFilter : public tCodedFileExportFilter {
public:
    tSDRAttributeNoteExportFilter();
    static std::unique_ptr<tSDRAttributeNoteExportFilter> Create();

    int WriteTrailer() override;
    static int WritePoint(tCodedFileExportFilter* filter, tSurveyPacket* packet);
    static int WriteNote(tCodedFileExportFilter* filter, tSurveyPacket* packet);
    // "%0.3lf"; the null real gives the empty text.
    static tString FormatValue(double value);
    // The pieces ",name,value" a note's text adds to its point's line.
    static tString NotePieces(const tString& text);

protected:
    void ResetExportState() override { firstPoint_ = 1; }

private:
    int Point(tSurveyPacket* packet);
    int Note(tSurveyPacket* packet);

    int noteField_ = -1;
    int firstPoint_ = 1;
    int nameField_ = -1;
    int eastingField_ = -1;
    int northingField_ = -1;
    int elevationField_ = -1;
    int codeField_ = -1;
};
