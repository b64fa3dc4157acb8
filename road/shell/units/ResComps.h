#pragma once
// The resource-aware controls: platform controls with two text numbers, whose texts (from the
// resource-control library) replace the designed caption (filter, title) and hint when the
// library holds them. A form file sets the designed texts first and the numbers after them, so
// the designed texts stay where the library has none.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"

#include <string>

// The resource-control library: found as the language library is (LangText.h), with
// "TRANSLATION.strings" last in the resources folder's program folder and the current folder;
// without one the program's own resources stand in, which hold none of the texts, so every
// control keeps its designed texts.
bool LoadResourceControlLibrary(const std::string& programName);
void FreeResourceControlLibrary();
std::string ResourceControlLibraryPath();
// The text of a number from the resource-control library; false when it has none (or it is
// empty).
bool ResourceControlText(unsigned number, std::string& text);

// The two numbers of a resource-aware component and the texts they stand for.
class TResourceIDs {
public:
    virtual ~TResourceIDs() = default;
    // The first number: the caption's (the filter's for the dialogs).
    unsigned short FirstResourceID() const { return first_; }
    // The second number: the hint's (the title's for the dialogs).
    unsigned short SecondResourceID() const { return second_; }
    void SetFirstResourceID(unsigned short id);
    void SetSecondResourceID(unsigned short id);
    // The texts the numbers stand for.
    virtual std::string FirstText() const = 0;
    virtual std::string SecondText() const = 0;

protected:
    virtual void SetFirstText(const std::string& text) = 0;
    virtual void SetSecondText(const std::string& text) = 0;
    // Reads the two properties of a form file; false for another property.
    bool SetIDProperty(const std::string& name, const TPropValue& value, const char* first, const char* second);

private:
    unsigned short first_ = 0;
    unsigned short second_ = 0;
};

// A control with a caption number and a hint number.
template <class Base>
class TResControl : public Base, public TResourceIDs {
public:
    using Base::Base;
    unsigned short CaptionResourceID() const { return FirstResourceID(); }
    unsigned short HintResourceID() const { return SecondResourceID(); }
    void SetCaptionResourceID(unsigned short id) { SetFirstResourceID(id); }
    void SetHintResourceID(unsigned short id) { SetSecondResourceID(id); }
    std::string FirstText() const override { return this->Caption(); }
    std::string SecondText() const override { return this->Hint(); }
    bool SetProperty(const std::string& name, const TPropValue& value) override
    {
        return SetIDProperty(name, value, "CaptionResourceID", "HintResourceID") || Base::SetProperty(name, value);
    }

protected:
    void SetFirstText(const std::string& text) override { this->SetCaption(text); }
    void SetSecondText(const std::string& text) override { this->SetHint(text); }
};

#define ROAD_RES_CONTROL(Name, Base)          \
    class Name : public TResControl<Base> {   \
        VCL_CLASS(Name)                       \
    public:                                   \
        using TResControl<Base>::TResControl; \
    };

class TResLabel : public TResControl<TLabel> {
    VCL_CLASS(TResLabel)
public:
    using TResControl<TLabel>::TResControl;
    // An auto-size label with a caption number sizes itself to the loaded text.
    void Loaded() override;
};
ROAD_RES_CONTROL(TResStaticText, TStaticText)
ROAD_RES_CONTROL(TResButton, TButton)
ROAD_RES_CONTROL(TResBitBtn, TBitBtn)
ROAD_RES_CONTROL(TResSpeedButton, TSpeedButton)
ROAD_RES_CONTROL(TResGroupBox, TGroupBox)
ROAD_RES_CONTROL(TResRadioGroup, TRadioGroup)
ROAD_RES_CONTROL(TResRadioButton, TRadioButton)
ROAD_RES_CONTROL(TResCheckBox, TCheckBox)
ROAD_RES_CONTROL(TResPanel, TPanel)
ROAD_RES_CONTROL(TResTabSheet, TTabSheet)
ROAD_RES_CONTROL(TResToolBar97, TToolbar97)
#undef ROAD_RES_CONTROL

class TResMenuItem : public TMenuItem, public TResourceIDs {
    VCL_CLASS(TResMenuItem)
public:
    using TMenuItem::TMenuItem;
    unsigned short CaptionResourceID() const { return FirstResourceID(); }
    unsigned short HintResourceID() const { return SecondResourceID(); }
    std::string FirstText() const override { return Caption; }
    std::string SecondText() const override { return Hint; }
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void SetFirstText(const std::string& text) override { Caption = text; }
    void SetSecondText(const std::string& text) override { Hint = text; }
};

class TResAction : public TAction, public TResourceIDs {
    VCL_CLASS(TResAction)
public:
    using TAction::TAction;
    unsigned short CaptionResourceID() const { return FirstResourceID(); }
    unsigned short HintResourceID() const { return SecondResourceID(); }
    std::string FirstText() const override { return Caption; }
    std::string SecondText() const override { return Hint; }
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void SetFirstText(const std::string& text) override { Caption = text; }
    void SetSecondText(const std::string& text) override { Hint = text; }
};

template <class Base>
class TResFileDialog : public Base, public TResourceIDs {
public:
    using Base::Base;
    unsigned short FilterResourceID() const { return FirstResourceID(); }
    unsigned short TitleResourceID() const { return SecondResourceID(); }
    void SetFilterResourceID(unsigned short id) { SetFirstResourceID(id); }
    void SetTitleResourceID(unsigned short id) { SetSecondResourceID(id); }
    std::string FirstText() const override { return this->Filter; }
    std::string SecondText() const override { return this->Title; }
    bool SetProperty(const std::string& name, const TPropValue& value) override
    {
        return SetIDProperty(name, value, "FilterResourceID", "TitleResourceID") || Base::SetProperty(name, value);
    }

protected:
    void SetFirstText(const std::string& text) override { this->Filter = text; }
    void SetSecondText(const std::string& text) override { this->Title = text; }
};

class TResOpenDialog : public TResFileDialog<TOpenDialog> {
    VCL_CLASS(TResOpenDialog)
public:
    using TResFileDialog<TOpenDialog>::TResFileDialog;
};
class TResSaveDialog : public TResFileDialog<TSaveDialog> {
    VCL_CLASS(TResSaveDialog)
public:
    using TResFileDialog<TSaveDialog>::TResFileDialog;
};

// The 16 class names, in the table's order.
extern const char* const ResourceAwareClassNames[16];

void RegisterResComps();
