// A raw file converter for the tests, loaded as the real one is. Every call appends one line to
// "convert.log" beside the file it converts, fields between tabs: the kinds, both files, the unit, the size of the
// first list and the extra text. Into a DC file (kind 14): a source that begins "FAIL" refuses,
// its further lines the messages; one that begins "OK" converts, its "MSG " lines the messages
// and what follows its "DC" line the DC file written. From a DC file: a target whose name holds
// "fail" refuses with three messages; any other gets "RAW" and the DC file's text.
#include "base/tdsconvert/TDSConvert.h"

#include <fstream>
#include <sstream>
#include <string>

extern "C" bool cFileConvert(int from, const CString& fromFile, int to, CString& toFile, CStringList& list,
                             CStringList& messages, int unit, const CString& extra)
{
    const std::string source = fromFile.GetString();
    const std::string target = toFile.GetString();
    const std::string folder = source.substr(0, source.find_last_of('/') + 1);
    std::ofstream(folder + "convert.log", std::ios::app)
        << from << '\t' << source << '\t' << to << '\t' << target << '\t' << unit << '\t' << list.GetCount() << "\t["
        << extra.GetString() << "]\n";
    std::ifstream in(source, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    if (to == tdsconvert::kDCFile) {
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        if (line.rfind("FAIL", 0) == 0) {
            while (std::getline(lines, line)) messages.AddTail(CString(line.c_str()));
            return false;
        }
        while (std::getline(lines, line) && line != "DC")
            if (line.rfind("MSG ", 0) == 0) messages.AddTail(CString(line.substr(4).c_str()));
        std::stringstream rest;
        rest << lines.rdbuf();
        std::ofstream(target, std::ios::binary) << rest.str();
        return true;
    }
    if (target.find("fail") != std::string::npos) {
        for (const char* m : {"The first problem.", "The second problem.", "The third problem."})
            messages.AddTail(CString(m));
        return false;
    }
    std::ofstream(target, std::ios::binary) << "RAW\n" << text;
    return true;
}
