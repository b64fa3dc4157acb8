#pragma once
// The options dialog: display units and formats, superelevation, general, template processing,
// reporting and calculation settings. Every value is a numbered setting; the form maps list
// positions to setting values and back.
#include "road/shell/units/PellamForms.h"

#include <map>
#include <string>

class TButton;
class TComboBox;
class TEdit;
class TIntegerEdit;
class TPageControl;
class TRadioGroup;
class TTabSheet;

class TconfigForm : public TPellamForm {
    VCL_CLASS(TconfigForm)
public:
    explicit TconfigForm(TComponent* owner);
    TPageControl* Pages = nullptr;
    TTabSheet* UnitsFormatTab = nullptr;
    TTabSheet* SuperTab = nullptr;
    TTabSheet* GeneralTab = nullptr;
    TTabSheet* TemplateTab = nullptr;
    TTabSheet* ReportingTab = nullptr;
    TTabSheet* CalculationTab = nullptr;
    TIntegerEdit* GotosLimit = nullptr;
    TEdit* CurrencySymbol = nullptr;
    TEdit* CurrencySeparator = nullptr;
    TIntegerEdit* CurrencyDps = nullptr;
    TRadioGroup* RunAsGroup = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    // The lists by their names ("DistCombo", "GradeCombo", ...).
    TComboBox* Combo(const std::string& name) const;

    void AdaptBeforeShow() override;
    void FormShow();
    void OKClick();

private:
    TComboBox* AddCombo(TTabSheet* page, const std::string& name, int row, int label,
                        std::initializer_list<std::string> items);
    std::map<std::string, TComboBox*> combos_;
};
