#pragma once
// What the report's section writers share: a customisation whose fields are a table of names,
// field types and values, tried in the order they were added, and small readers of the engine's
// byte records.
#include "adjust/report/tAdjustReport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class tAdjustFieldCustomization : public tAdjustReportCustomization {
public:
    // The field answers the value at the address with the type; formatted: a real goes through
    // FormatByType (a null real is left to the interpreter's null text).
    void AddField(const char* name, int type, void* value, bool formatted = false)
    {
        fields_.push_back({tString(name).Lower(), static_cast<tSurveyFieldTypes>(type), value, formatted});
    }

protected:
    void* GetValue(tString name, tSurveyFieldTypes& type) override
    {
        for (const Field& f : fields_)
            if (std::strcmp(f.key.GetString(), name.GetString()) == 0) {
                type = f.type;
                if (f.formatted && *static_cast<const double*>(f.value) != adjust_report::kNull)
                    return FormatByType(f.value, type);
                return f.value;
            }
        return Unknown(name, type);
    }
    // A name the table does not hold.
    virtual void* Unknown(tString name, tSurveyFieldTypes& type) { return tAdjustReportCustomization::GetValue(name, type); }

private:
    struct Field {
        tString key;
        tSurveyFieldTypes type;
        void* value;
        bool formatted;
    };
    std::vector<Field> fields_;
};

namespace adjust_report {

inline double ReadReal(const void* record, std::size_t offset)
{
    double v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}
inline std::int32_t ReadInt32(const void* record, std::size_t offset)
{
    std::int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}
inline void WriteInt32(void* record, std::size_t offset, std::int32_t v)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &v, sizeof v);
}
inline bool IsNull(double v) { return v == kNull; }
// Into [-pi, pi); null stays null.
double WrapSigned(double radians);
// A text field of a record, cut at its first zero byte or at its size.
inline std::string ReadText(const void* record, std::size_t offset, std::size_t size)
{
    const char* p = static_cast<const char*>(record) + offset;
    return std::string(p, strnlen(p, size));
}

}  // namespace adjust_report
