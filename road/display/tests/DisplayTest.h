#pragma once
// The fixture of the display base's tests: an empty registry, the unit settings at their
// defaults (metres), the program's language library, the fixed plan colours, and recording
// canvases to look at what a surface draws.
#include "platform/gdi/RecordingDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Registry.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        ResetSysDatRegistry();
        ResetUnitSettings();
        LoadUnitSettings();
        FreeLanguageLibrary();
        LoadLanguageLibrary("vesqor");
        LoadPlanColours();
    }
    void TearDown() override
    {
        win::RegistryStore::erase();
        ResetSysDatRegistry();
        ResetUnitSettings();
        FreeLanguageLibrary();
    }
};

// A canvas over a recording device context.
class RecordingCanvas {
public:
    RecordingCanvas()
    {
        dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>());
        canvas.SetHandle(&dc);
    }
    ~RecordingCanvas() { canvas.SetHandle(nullptr); }
    const std::vector<std::string>& Calls() const { return Driver().Calls(); }
    void Clear() { Driver().Clear(); }
    // The recorded calls that begin with the word.
    std::vector<std::string> Of(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const std::string& c : Calls())
            if (c.compare(0, word.size() + 1, word + " ") == 0)
                out.push_back(c);
        return out;
    }
    gdi::RecordingDriver& Driver() const { return *static_cast<gdi::RecordingDriver*>(dc.Driver()); }
    CDC dc;
    TCanvas canvas;
};

// A surface of the size with the window (x1, y1) to (x2, y2).
inline std::unique_ptr<TMapSurface> MakeSurface(int width, int height, double x1 = 0, double y1 = 0,
                                                double x2 = 1000, double y2 = 1000)
{
    auto s = std::make_unique<TMapSurface>(nullptr);
    s->ResizeTo(width, height);
    s->FitWindow(x1, y1, x2, y2);
    s->SetWindow(x1, y1, x2, y2, 0);
    return s;
}
