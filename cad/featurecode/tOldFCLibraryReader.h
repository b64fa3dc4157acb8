#pragma once
// The reader of feature code libraries in the older record-per-line format ("Version 6 of file
// format" on the second line), and their conversion into library source text.
//
// Old files are read as the library reader reads its files (UTF-8 when valid, else
// Windows-1252); the converted source is written in Windows-1252 with CR LF line ends, to a
// temporary file beside the chosen one that takes its name only when the whole of it was written.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class tSurveyPacketDefn;

// The next token of the text from the position, delimiter characters skipped before it; the
// position moves just past it (to the text's length when none follows). A position past the end
// answers an empty token and stays.
tString NextToken(const tString& text, const char* delimiters, unsigned& position);

// What the converter asks of the open project's schema. The default answers come from the
// project's table query; tests give their own tables.
struct tOldFCSchema {
    // The definition of a table id (null for none) and its name.
    std::function<const tSurveyPacketDefn*(long tableID)> definition;
    std::function<tString(long tableID)> tableName;
    // The table ids of a view id, of the point and of the line table.
    std::function<long(long view)> tableID;
    std::function<long()> pointTableID;
    std::function<long()> lineTableID;
    // Whether east is shown before north; whether lengths are shown in a metric unit (0, 4, 8 or
    // 12).
    std::function<bool()> eastBeforeNorth;
    std::function<int()> lengthUnits;

    static tOldFCSchema& Override();
    // The override's entries where set, the project's otherwise.
    static tOldFCSchema Current();
};

class tOldFCLibraryReader {
public:
    tOldFCLibraryReader();
    ~tOldFCLibraryReader();
    tOldFCLibraryReader(const tOldFCLibraryReader&) = delete;
    tOldFCLibraryReader& operator=(const tOldFCLibraryReader&) = delete;

    // Opens the file and recognises it by its two header lines; false (and the file closed) when
    // it is not an old library.
    bool Open(const tString& path);
    // Writes the source text to the path: 1 when the whole input was converted and the file put
    // in place, 0 otherwise (nothing of that name is left).
    int Convert(const tString& outputPath);

    // Called with the bytes of each write of the source text; false makes that write fail (tests
    // stand in for a full disk).
    static std::function<bool(const std::string& bytes)>& WriteWatch();

    tString Description() const { return description_; }
    bool IsOpen() const { return open_; }

    // The next non-empty line (returns, line feeds and tabs removed, spaces trimmed); false at
    // the end of the input.
    bool ReadLine(tString& line);
    // The line writers of the source text.
    void WriteKeyword(const tString& keyword, const tString& value);
    void WriteAssignment(const tString& prefix, const tString& field, const tString& value, bool quote);
    void WriteSize(const tString& prefix, const tString& sizeField, const tString& spaceField, const tString& value);
    void WriteControlCall(int code, const tString& arguments);
    void WriteText(const std::string& text);
    static tString ColourText(const tString& number);

    // The header of the source text.
    void PrepareFieldNames();
    tString FieldReference(long tableID, int fieldType);
    void WriteAnnotationTemplate(long tableID, int slot, const tString& name, int target, int ref, int secondTarget,
                                 int ref2, int ref3);
    void WriteHeader();

    // The names the header found (tests read them).
    enum tFieldName : int {
        kCodeField, kPointStyle, kPointLayer, kPointSymbolSize, kPointSizeSpace, kPointStyleColour, kLineStyle,
        kLinePatternSize, kLineWidth, kLineSizeSpace, kLineStyleColour, kMappingField, kFieldNames
    };
    tString FieldName(int which) const { return fieldNames_[which]; }
    tString PointTemplate(int slot) const { return pointTemplates_[slot]; }
    tString LineTemplate(int slot) const { return lineTemplates_[slot]; }

private:
    void CloseProcedure();
    void Statement(int number, const tString& value);
    tString Caption(long tableID, int fieldType);

    std::int32_t lineNumber_ = 0;
    std::int32_t fileSize_ = 0;
    std::int32_t bytesRead_ = 0;
    bool open_ = false;
    std::string text_;  // the old file's text
    size_t position_ = 0;
    std::FILE* output_ = nullptr;
    bool writeFailed_ = false;
    tString oldFileName_;
    tString sourceFileName_;
    tString description_;
    tString pointTemplates_[10];
    tString lineTemplates_[5];
    tString fieldNames_[kFieldNames];
    tOldFCSchema schema_;
    // The conversion's state.
    tString code_;
    tString kind_;
    bool noProcedureYet_ = true;
    bool headerPending_ = true;
    bool modifiesPending_ = true;
};
