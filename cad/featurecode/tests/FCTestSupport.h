/*
 * Gives the feature code tests a small, fixed world in place of the engine's tables, so that their
 * results depend on the text they read. The fixture installs schema, seams, warnings and log sink
 * as global state before each test and takes them back afterwards. Tests read a text through
 * ReadText, look at the caught messages in log and compare the library with Dump. Plain TEST cases
 * do not get this and must set and restore the globals they touch.
 */
#pragma once
// What the feature code tests share: the library's texts, a small schema of four tables, the
// log messages caught, the warnings and the engine's entries reset, and a dump of a library.
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tFCSeams.h"
#include "cad/featurecode/tFCWarnings.h"
#include "platform/mfc/ResourceStrings.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fc_test {

// The records of every test table: a name, a code, a height and a field that conditions may not
// test.
inline const tSurveyPacketDefn& TestDefinition()
{
    // Built once, on first use, and kept to the end of the program, because the schema hands out
    // its address.
    static const tSurveyPacketDefn definition = [] {
        tSurveyPacketDefn d;
        d.AddField("Name", sftName, 32);
        d.AddField("Code", sftFeatureCode, 60);
        d.AddField("Height", sftElevation, 8);
        // Locked has the same survey field type as Code, so conditions that refuse it cannot be
        // judging by the type.
        tColumnTypeInfo locked;
        locked.surveyFieldType = sftFeatureCode;
        locked.size = 20;
        locked.flags = 1;
        d.AddField("Locked", locked);
        return d;
    }();
    return definition;
}

// Points (1) and Lines (2) are of packet class 1, Views (3) of class 2, Styles (4) of class 3.
inline tFCSchema TestSchema()
{
    tFCSchema s;
    // An unknown caption gives -1, which is how a table named Nowhere comes to be refused.
    s.tableIDFromCaption = [](const tString& caption) -> long {
        if (caption == "Points") return 1;
        if (caption == "Lines") return 2;
        if (caption == "Views") return 3;
        if (caption == "Styles") return 4;
        return -1;
    };
    // Any number other than 3 and 4 is of class 1, even -1, so an unknown table has to be
    // recognised by its number and not by its class.
    s.tableClass = [](long table) { return table == 3 ? 2 : table == 4 ? 3 : 1; };
    // Knows Name and Code alone and ignores the table. Height and Locked give -1 here although the
    // definition has them; conditions still reach Height as field 2, so they do not depend on this
    // function.
    s.fieldIndex = [](long, const tString& field) -> int {
        if (field.CompareNoCase("Name") == 0) return 0;
        if (field.CompareNoCase("Code") == 0) return 1;
        return -1;
    };
    s.definition = [](long) { return &TestDefinition(); };
    return s;
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* texts = tResourceModules::LoadLibrary("plavet/PlavetRes");
        ASSERT_NE(texts, nullptr);
        // Removed before it is added, so that a registration left from earlier is not kept beside
        // the new one.
        tResourceModules::RemoveExtension(texts);
        tResourceModules::AddExtension(texts);
        texts_ = texts;
        tFCSchema::Override() = TestSchema();
        tFCSeams::Reset();
        tFCWarnings::Global().Reset();
        // The sink writes into this fixture object, so TearDown has to remove it before the object
        // is gone. Heading and text are joined, which is why expected messages begin with "Feature
        // Code: ".
        FCLogSink() = [this](const tString& heading, const tString& text) {
            log.push_back(std::string(heading.GetString()) + ": " + text.GetString());
        };
    }
    void TearDown() override
    {
        FCLogSink() = nullptr;
        tFCSchema::Override() = tFCSchema();
        tFCSeams::Reset();
        tFCWarnings::Global().Reset();
        tResourceModules::RemoveExtension(texts_);
    }
    // Reads the text as a library file; the reader's answer.
    bool ReadText(tFCLibrary& library, const std::string& text, std::string* error = nullptr)
    {
        // The reader lives for this call alone, while the library keeps what was read. Messages go
        // to log, and the error text is copied out before the reader is destroyed.
        tFCLibraryReader reader(&library);
        reader.OpenText(text, "test.fcl");
        const bool ok = reader.Read();
        if (error)
            *error = reader.ErrorText().GetString();
        return ok;
    }

    std::vector<std::string> log;
    const tStringTable* texts_ = nullptr;
};

inline std::string Shown(const tString& line)
{
    // Makes tabs visible, since a tab is also a condition operator and would look like blanks in
    // an expected dump.
    std::string out;
    for (const char c : std::string(line.GetString()))
        out += c == '\t' ? std::string("<TAB>") : std::string(1, c);
    return out;
}

// The procedures in index order, one block each.
inline std::string Dump(const tFCLibrary& library)
{
    std::string out;
    out += "description: " + std::string(library.Description().GetString()) + "\n";
    out += "clonedata: " + std::to_string(library.CloneData() ? 1 : 0) + "\n";
    // The warning bits are global and not part of the library, so a test that reads several
    // libraries must reset them between readings.
    out += "warnings: " + std::to_string(tFCWarnings::Global().Bits()) + "\n";
    // Index 0 is never a procedure, so the numbering starts at 1 and the count is one more than
    // the number of procedures.
    for (int i = 1; i < library.ProcedureCount(); ++i) {
        const tFCProcedure& p = *library.Procedure(i);
        out += "procedure " + std::to_string(i) + ": " + p.Name().GetString() + " | " + p.TypeWord().GetString() +
               " | kind " + std::to_string(p.Kind()) + " | " + p.TableCaption().GetString() + "\n";
        if (!p.Description().IsEmpty())
            out += "  description: " + std::string(p.Description().GetString()) + "\n";
        for (const tString& l : p.ConditionLines())
            out += "  condition: " + Shown(l) + "\n";
        std::string compiled;
        // The source lines and the compiled list are both shown, so a dump tells a wrong reading
        // from a wrong compilation.
        p.Condition()->Dump(compiled);
        std::istringstream lines(compiled);
        for (std::string l; std::getline(lines, l);)
            out += "  compiled:" + l + "\n";
        for (const tString& l : p.BodyLines())
            out += "  body: " + Shown(l) + "\n";
        for (const tString& l : p.ModifiesLines())
            out += "  modifies: " + Shown(l) + "\n";
        if (!p.ModifiedProcedures()->empty()) {
            out += "  modified:";
            for (const int m : *p.ModifiedProcedures())
                out += " " + std::to_string(m);
            out += "\n";
        }
    }
    return out;
}

} // namespace fc_test
