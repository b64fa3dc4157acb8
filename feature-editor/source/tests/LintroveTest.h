#pragma once
// The editor's own language library loaded, "." as the decimal separator, the metric system.
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/source/Parser.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "road/shell/units/LangText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

class LintroveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeLanguageLibrary();
        ASSERT_TRUE(LoadLanguageLibrary("lintrove"));
        DecimalSeparator = '.';
        MeasurementSystem = 0;
        // The symbols and line types the editor ships, as the main window loads them at start.
        PointSymbols().LoadFromFile(SymbolLibraryPath());
        LineTypes().LoadFromFile(LineTypeLibraryPath());
    }
    void TearDown() override { FreeLanguageLibrary(); }

    static std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Parses lines given as one text with LF line ends.
    static void Parse(const std::string& text, TFeatureCodeLibrary& lib)
    {
        TStringList lines;
        lines.SetText(text);
        lib.Clear();
        ParseLibrarySource(lines, lib);
    }
    static std::string Written(TFeatureCodeLibrary& lib)
    {
        TStringList lines;
        lib.WriteSource(lines);
        std::string s;
        for (const std::string& l : lines.Items())
            s += l + "\n";
        return s;
    }
};
