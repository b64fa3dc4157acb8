#pragma once
// The compiler of procedure bodies: each body line is an assignment ("this.", "join.", "new.",
// "style." or "joinstyle." and a quoted field, ":=" and a value) or a control code with its
// arguments, compiled into the procedure's program. A faulty line is logged and adds nothing.
#include "engine/base/tString.h"

#include <string>

class tFCLibrary;
class tFCProcedure;
class tSurveyPacketDefn;
struct tFCSchema;

class tFCBodyCompiler {
public:
    // The schema and keywords are the library's compiler's while the library loads, else the open
    // project's.
    explicit tFCBodyCompiler(tFCLibrary* library);

    // Compiles every body line into the procedure's program; 1.
    int CompileBody(tFCProcedure& procedure);
    void CompileAssignment(tFCProcedure& procedure, const tString& line);
    void CompileControlCode(tFCProcedure& procedure, const tString& line);

    // The argument readers: the position is an index into the line, moved past what was read.
    static int ReadTextArgument(const std::string& line, size_t& position, std::string& text);
    static int ReadObjectArgument(const std::string& line, size_t& position, int& target);
    static int SkipSpaces(const std::string& line, size_t& position);

    // Links the calls between procedures and passes the key-field flag along them.
    static void LinkBodies(tFCLibrary& library);

private:
    const tSurveyPacketDefn* Definition(long table) const;

    tFCLibrary* library_;
    std::string keywords_[25];
    long pointTable_ = -1, lineTable_ = -1, textTable_ = -1;
};

// Fills the feature code library's entries with the body compiler, the interpreter and the line
// work; Remove empties them.
void InstallFeatureCodeBodies();
void RemoveFeatureCodeBodies();
