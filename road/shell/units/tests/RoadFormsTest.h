#pragma once
// The fixture of the form tests: the shell units' fixture with the program's language and
// resource-control libraries loaded, a scripted prompter and front end, text widths of 7 pixels a
// character, a 1920 by 1080 screen and no semi-modal form or hook left from another test.
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/ColorPicker.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/VesqorSeams.h"

#include <memory>

class RoadFormsTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        ASSERT_TRUE(LoadResourceControlLibrary("vesqor"));
        prompterScope_ = std::make_unique<CPrompterScope>(prompter);
        frontEndScope_ = std::make_unique<TFormFrontEndScope>(frontEnd);
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
        SetScreenSize(1920, 1080);
        TSemiModality::Instance().Reset();
        VesqorSeams() = TVesqorSeams{};
        TAutoSizeForm::ResetFontSizeAdjustment();
        ResetDrawingColors();
        RegisterVesqorClasses();
    }
    void TearDown() override
    {
        TSemiModality::Instance().Reset();
        VesqorSeams() = TVesqorSeams{};
        SetTextMeasurer(nullptr);
        frontEndScope_.reset();
        prompterScope_.reset();
        SetScreenSize(1920, 1080);
        FreeResourceControlLibrary();
        Application()->Reset();
        RoadUnitsTest::TearDown();
    }
    CScriptedPrompter prompter;
    TScriptedFormFrontEnd frontEnd;

private:
    std::unique_ptr<CPrompterScope> prompterScope_;
    std::unique_ptr<TFormFrontEndScope> frontEndScope_;
};
