#pragma once
// The typed edits of the road link program: single-line edits that hold a typed value beside
// their text, show it in the user's units, read the text back, check it against a minimum and a
// maximum and report a bad or out-of-range entry with a numbered message, taking the focus back
// (and bringing the tab sheet that holds them to the front) when asked.
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/DQMFFIDecl.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <functional>
#include <string>
#include <vector>

enum TInvalidAction : unsigned { iaDisplayMessage = 1, iaGainFocus = 2 };
using TInvalidActions = unsigned;
using TOnApplicationFormatEvent = std::function<void(std::string& text)>;

class TBasicEdit : public TEdit {
    VCL_CLASS(TBasicEdit)
public:
    explicit TBasicEdit(TComponent* owner);

    TInvalidActions InvalidAction = iaDisplayMessage | iaGainFocus;
    std::string ErrorMsg;
    field_types FieldType;
    bool FFIAble = false;
    int FFIGroup = 0;
    TOnApplicationFormatEvent OnAddExtraFormat;
    TOnApplicationFormatEvent OnRemoveExtraFormat;

    virtual void ValueToText() {}
    virtual void TextToValue() {}
    // Replaces the first "%1" ... "%n" by the strings, then formats over the typed arguments.
    virtual std::string ExpandMessage(const std::string& templ, const std::vector<std::string>& strings,
                                      const std::vector<TFormatArg>& fmtArgs);
    virtual std::string GetInvalidMessage();
    virtual std::string GetRangeMessage() { return std::string(); }
    virtual void ReportInvalid();
    virtual void ReportOutOfRange();
    virtual void ExitCheck() {}
    virtual void EnterCheck() {}
    virtual void SetAsFloat(long double value);
    virtual void SetAsInteger(long long value);
    virtual void SetAsText(const std::string& text);
    virtual bool Validate() { return true; }
    bool ValidateQuiet();
    virtual void SaveValue();
    virtual void RestoreValue();

    // The text kept for a pick and put back when it is abandoned (TFFIInfoPacket).
    void KeepText() { keptText_ = Text(); }
    void RestoreKeptText() { SetText(keptText_); }
    // Shows the value again (after a change of units or settings).
    void Redisplay();

    // Brings the tab sheet that holds the edit to the front, then takes the focus when it can.
    void SetFocus() override;
    void DoEnter() override;
    void DoExit() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // The numbered texts of the kind (language texts).
    int BadValueText() const { return badText_; }
    int RangeText() const { return rangeText_; }

protected:
    void EnabledChanged() override;
    // Reads the text into the value when it changed since it was last shown.
    void Synchronise();
    // Shows the value and remembers the text as the last shown one.
    void ShowValue();
    // The text cleaned as numbers are read: blanks trimmed and thousands separators removed,
    // written back.
    std::string CleanNumberText();
    bool DesignTimeSkip() const { return Designing(); }
    std::string lastShown_;
    std::string savedText_;
    bool saved_ = false;
    int badText_ = 0;
    int rangeText_ = 0;
    int zeroBigText_ = 0;
    int zeroText_ = 0;

private:
    std::string keptText_;
};

class TTextEdit : public TBasicEdit {
    VCL_CLASS(TTextEdit)
public:
    explicit TTextEdit(TComponent* owner);
    std::string Value();
    void SetValue(const std::string& value);
    void ValueToText() override;
    void TextToValue() override;
    void SetAsText(const std::string& text) override { SetValue(text); }
    void SaveValue() override;
    void RestoreValue() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    std::string value_;
    std::string savedValue_;
};

class TPointNameEdit : public TTextEdit {
    VCL_CLASS(TPointNameEdit)
public:
    explicit TPointNameEdit(TComponent* owner);
    void ValueToText() override;
    void TextToValue() override;
    bool Validate() override;
};

class TIntegerEdit : public TBasicEdit {
    VCL_CLASS(TIntegerEdit)
public:
    explicit TIntegerEdit(TComponent* owner);
    long long MinValue = -2147483647;
    long long MaxValue = 2147483647;
    long long Value();
    void SetValue(long long value);
    void ValueToText() override;
    void TextToValue() override;
    std::string GetRangeMessage() override;
    bool Validate() override;
    void ExitCheck() override;
    void SetAsInteger(long long value) override { SetValue(value); }
    void SaveValue() override;
    void RestoreValue() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    long long value_ = 0;
    long long savedValue_ = 0;
};

class TFloatEdit : public TBasicEdit {
    VCL_CLASS(TFloatEdit)
public:
    explicit TFloatEdit(TComponent* owner);
    long double MinValue = -1e300L;
    long double MaxValue = 1e300L;
    long double Value() { return GetValue(); }
    int DecimalPlaces() const { return decimals_ < 0 ? DefaultDecimalPlaces() : decimals_; }
    // Above 15: ignored; otherwise stored and the value shown again.
    void SetDecimalPlaces(int places);

    virtual void ReportNull();
    virtual void SetValue(long double value);
    virtual long double GetValue();
    virtual int DefaultDecimalPlaces() const { return 3; }

    void ValueToText() override;
    void TextToValue() override;
    std::string GetRangeMessage() override;
    bool Validate() override;
    void ExitCheck() override;
    void SetAsFloat(long double value) override { SetValue(value); }
    void SaveValue() override;
    void RestoreValue() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    // A bound of the range message as the kind shows it.
    virtual std::string BoundText(long double bound) const;
    // The number of a cleaned text ("?" the null value); EConvertError when it is none.
    long double ReadNumber(const std::string& cleaned) const;
    long double value_ = 0;
    long double savedValue_ = 0;
    int decimals_ = -1;
    int nullText_ = 23244;
};

class TGradientEdit : public TFloatEdit {
    VCL_CLASS(TGradientEdit)
public:
    explicit TGradientEdit(TComponent* owner);
    TGradientFormat GradientFormat = gfDefault;
    void ValueToText() override;
    void TextToValue() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    // The format in use: GradientFormat, or for gfDefault the grade format setting.
    virtual TGradientFormat EffectiveFormat() const;
    std::string BoundText(long double bound) const override;
};

class TBatterGradientEdit : public TGradientEdit {
    VCL_CLASS(TBatterGradientEdit)
public:
    explicit TBatterGradientEdit(TComponent* owner);
    bool AllowMinimumOverride = false;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    TGradientFormat EffectiveFormat() const override;
};

class TAngleEdit : public TFloatEdit {
    VCL_CLASS(TAngleEdit)
public:
    explicit TAngleEdit(TComponent* owner);
    void ValueToText() override;
    void TextToValue() override;
};

class TOrdinateEdit : public TFloatEdit {
    VCL_CLASS(TOrdinateEdit)
public:
    explicit TOrdinateEdit(TComponent* owner);
    void ValueToText() override;
    void TextToValue() override;
    int DefaultDecimalPlaces() const override { return DistanceDecimals; }

protected:
    std::string BoundText(long double bound) const override;
};

#define ROAD_ORDINATE_EDIT(Name, Field)                                      \
    class Name : public TOrdinateEdit {                                      \
        VCL_CLASS(Name)                                                      \
    public:                                                                  \
        explicit Name(TComponent* owner) : TOrdinateEdit(owner) { FieldType = Field; } \
    };
ROAD_ORDINATE_EDIT(TDistanceEdit, ed_dist_fld)
ROAD_ORDINATE_EDIT(TEastingEdit, ed_east_fld)
ROAD_ORDINATE_EDIT(TNorthingEdit, ed_north_fld)
ROAD_ORDINATE_EDIT(THeightEdit, ed_height_fld)
ROAD_ORDINATE_EDIT(TOffsetEdit, ed_offset_fld)
#undef ROAD_ORDINATE_EDIT

class TChainageEdit : public TOrdinateEdit {
    VCL_CLASS(TChainageEdit)
public:
    explicit TChainageEdit(TComponent* owner);
    void ValueToText() override;
    void TextToValue() override;

protected:
    std::string BoundText(long double bound) const override;
};

class TPercentEdit : public TFloatEdit {
    VCL_CLASS(TPercentEdit)
public:
    explicit TPercentEdit(TComponent* owner);
    void ValueToText() override;
    void TextToValue() override;

protected:
    std::string BoundText(long double bound) const override;
};

// The typed edits of a form, in component order.
std::vector<TBasicEdit*> TypedEditsOf(TComponent& form);

// Registers the typed edits with the form reader.
void RegisterNumComps();
