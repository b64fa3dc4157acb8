#pragma once
// Display and entry of DC record fields: the text a cell shows for a field and the reading of the
// text a user types back into the field's value and state.
#include "collector-editor/dcfile/tDCRecord.h"
#include "collector-editor/ui/tViewSettings.h"

#include <memory>
#include <string>

namespace vorna {
class tAngleConverter;
}

namespace hobrin {

class tGradePercentConverter;
class tGradeRatioConverter;

class tFieldFormatter {
public:
    // Reads the display settings from a block of its own with the built-in values until
    // UseSettings points it at the record view's copy.
    tFieldFormatter();
    ~tFieldFormatter();
    tFieldFormatter(const tFieldFormatter&) = delete;
    tFieldFormatter& operator=(const tFieldFormatter&) = delete;

    // The settings block read for decimals A, the unit kind and the coordinate order, and written
    // by ReadHeaderSettings; not owned (null goes back to the formatter's own block). Runs
    // ApplySettings.
    void UseSettings(tViewSettings* settings);
    const tViewSettings& Settings() const { return *settings_; }
    // Takes decimals B (types 2047 and 2048, fixed), decimals C (type 2060) and grades as a ratio
    // (choice D 0) or a percentage from the settings.
    void ApplySettings();
    // The file's own settings from its header record: the entry index of the field labelled 599
    // becomes the unit kind (decimals A brought into its range), of 615 option E, of 631 the
    // coordinate order; a code outside the field's list counts as the list's default entry.
    // Then ApplySettings.
    void ReadHeaderSettings(const tDCRecord& record0);
    // True when the paired coordinates keep the order of the file (coordinate order 0).
    bool KeepsFieldOrder() const { return settings_->coordinateOrder == 0; }
    bool GradesAsRatio() const { return gradeAsRatio_; }

    // The text shown for field i: a blank field shows string 40019, grades (2049, 2050) a ratio
    // or a percentage or the text of their special state, the four main directions of type 2044
    // their names; reals with the decimals of their type or of the settings; angles of types
    // 2041 and 2044 with decimals A in degrees or, for unit kinds 1 and 2, in grads.
    tCharString DisplayText(const tDCRecord& record, int i) const;
    // The mask of the cell editor for field i: a run of one mask class letter ("N", "B" or "a"),
    // mostly as long as the field.
    std::string EditMask(const tDCRecord& record, int i) const;
    // The text offered for editing field i.
    tCharString EditText(const tDCRecord& record, int i) const;
    // The meaning of a choice field's value (its list's text), or "".
    tCharString ValueMeaning(const tDCRecord& record, int i) const;
    // Reads text into field i; false (the record unchanged) with the reason when it does not read.
    // An empty text makes the field blank. Fixed fields and the record code take no entry.
    bool Enter(tDCRecord& record, int i, const tCharString& text, tCharString& reason) const;

private:
    // The angle converter of an angle type, set up for it, or null for other types.
    vorna::tAngleConverter* angleConverter(int type) const;
    // The stored angle of type 2041 to 2046 as radians, and back (degrees, or grads when the
    // converter is the grad converter).
    double toRadians(int type, double v) const;
    double fromRadians(int type, double v) const;
    bool inGrads(int type) const;
    // The forms an angle field of the type takes, for the refusal of a text that is none of them.
    tCharString AngleForms(int type) const;
    tCharString gradeText(const tDCRecord& record, int i) const;
    // Type 2025: the measurement method of the antenna type in the field before.
    tCharString methodText(const tDCRecord& record, int i) const;
    // After an antenna type (2020, 2021) was stored in field i: its default method, name and
    // offsets in the fields after it.
    void enterAntenna(tDCRecord& record, int i, const tChoiceList* list, int index) const;
    bool enterGrade(tDCRecord& record, int i, const tCharString& text, tCharString& reason) const;

    tViewSettings own_;
    tViewSettings* settings_ = &own_;
    int decimalsB_ = 3;
    int decimalsC_ = 10;
    bool gradeAsRatio_ = true;
    std::unique_ptr<vorna::tAngleConverter> angle_, plain_, grads_, latitude_, longitude_;
    std::unique_ptr<tGradePercentConverter> grade_;
    std::unique_ptr<tGradeRatioConverter> ratio_;
};

}  // namespace hobrin
