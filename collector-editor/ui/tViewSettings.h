#pragma once
// The record view's display settings: decimals of three kinds of values, the angle unit kind,
// grades as a ratio or a percentage, the order of paired coordinates and the wrapped layout. The
// application keeps the master copy (stored in "Hobrin.ini"), each record view a copy of its own.
#include "platform/mfc/Dialog.h"

#include <cstdint>
#include <string>

namespace hobrin {

struct tViewSettings {
    std::int32_t decimalsA = 3;   // angles of types 2041 and 2044
    std::int32_t decimalsB = 3;
    std::int32_t decimalsC = 10;
    std::int32_t unitKind = 0;    // 0 and 3 degrees, 1 and 2 grads
    std::int32_t choiceD = 0;     // 0 grades as a ratio, 1 as a percentage
    std::int32_t optionE = 1;
    std::int32_t optionF = 0;
    std::int32_t coordinateOrder = 0;
    std::int32_t wrapped = 1;
    std::int32_t wrappedColumns = 7;

    // The built-in values.
    void Initialise() { *this = tViewSettings(); }
    // [Settings] "View Settings": wrapped, columns, choice D, decimals A, B and C; members without
    // a number in the text keep their values.
    void Read(const std::string& settingsFile);
    void Write(const std::string& settingsFile) const;
    std::string Text() const;
    void FromText(const std::string& text);

    // Decimals A must lie in the range of the unit kind; outside it becomes 3 (kinds 0 and 3) or
    // 2 (kinds 1 and 2); for another kind only 0 is taken.
    void SetDecimalsA(std::int32_t v);
    // 1 to 6, else 3; 1 to 14, else 10.
    void SetDecimalsB(std::int32_t v) { decimalsB = v >= 1 && v <= 6 ? v : 3; }
    void SetDecimalsC(std::int32_t v) { decimalsC = v >= 1 && v <= 14 ? v : 10; }
    std::int32_t DecimalsAMin() const;
    std::int32_t DecimalsAMax() const;

    bool operator==(const tViewSettings&) const = default;
};

// The view settings dialog: decimals A, B and C, grades as ratio or percentage, wrapped columns.
class tViewSettingsDialog : public CDialog {
public:
    enum : int { kTemplate = 103, kDecimalsC = 1001, kDecimalsB = 1002, kColumns = 1011, kDecimalsA = 1017,
                 kRatio = 1021, kPercent = 1022 };
    explicit tViewSettingsDialog(tViewSettings& settings, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

private:
    tViewSettings& settings_;
    int decimalsA_ = 0, decimalsB_ = 0, decimalsC_ = 0, choiceD_ = 0, columns_ = 0;
};

}  // namespace hobrin
