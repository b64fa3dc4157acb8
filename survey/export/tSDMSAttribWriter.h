#pragma once
// tSDMSAttribWriter: turns the attribute records of a feature (kinds 88 to 92 and 96) into SDMS
// coded lines "XY:value" handed to the SDMS export filter. The base writer's date, time and long
// text writers are reused; the record dispatch and the three field primitives are replaced, so
// no fixed-width data collector line is ever made.
#include "survey/export/tSDRFileWriter.h"

class tCodedFileExportFilter;

class tSDMSAttribWriter : public tSDRFileWriter {
public:
    explicit tSDMSAttribWriter(tCodedFileExportFilter* filter);

    // Attribute records become one line each; every other kind writes nothing. Always 1.
    int WriteRecord(tSDR_BaseRecord* record) override;
    // Starts a line with the first two characters of the name and ":".
    void WriteAttributeName(const tString& text) override;
    // The value's display text and a line feed; emits the line. The width is ignored.
    void WriteReal(double value, int width = 0) override;
    // The whole text and a line feed; emits the line. Width and justification are ignored.
    void WriteText(const tString& text, int width = 0, int leftJustify = 1) override;

private:
    tCodedFileExportFilter* filter_;
    tString line_;
};
