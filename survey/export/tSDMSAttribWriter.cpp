#include "survey/export/tSDMSAttribWriter.h"

#include "engine/units/tConvert.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/export/tCodedFileExportFilter.h"

tSDMSAttribWriter::tSDMSAttribWriter(tCodedFileExportFilter* filter) : tSDRFileWriter(0), filter_(filter) {}

namespace sdms_attrib {

// The name without the colons at either end.
tString StripColons(const tString& name)
{
    std::string s = name.str();
    const std::size_t first = s.find_first_not_of(':');
    if (first == std::string::npos) return tString();
    const std::size_t last = s.find_last_not_of(':');
    return tString(s.substr(first, last - first + 1).c_str());
}

template <class R>
bool Named(tSDR_BaseRecord* record, R*& typed)
{
    typed = dynamic_cast<R*>(record);
    if (!typed) return false;
    typed->name = StripColons(typed->name);
    return typed->name.GetLength() == 2;
}

} // namespace sdms_attrib

int tSDMSAttribWriter::WriteRecord(tSDR_BaseRecord* record)
{
    using sdms_attrib::Named;
    if (!record) return 1;
    switch (record->kind) {
    case 88: {
        tSDRRecordCode88* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteReal(r->value1);
        break;
    }
    case 89: {
        tSDRRecordCode89* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteText100(r->text1);
        break;
    }
    case 90: {
        tSDRRecordCode90* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteDate(r->date);
        break;
    }
    case 91: {
        tSDRRecordCode91* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteTime(r->time);
        break;
    }
    case 92: {
        tSDRRecordCode92* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteText100(r->name2);
        break;
    }
    case 96: {
        tSDRRecordCode96* r = nullptr;
        if (!Named(record, r)) return 1;
        WriteAttributeName(r->name);
        WriteText100(r->text1);
        break;
    }
    default: break;
    }
    return 1;
}

void tSDMSAttribWriter::WriteAttributeName(const tString& text)
{
    line_ = tString(text.str().substr(0, 2).c_str()) + ":";
}

void tSDMSAttribWriter::WriteReal(double value, int)
{
    line_ += tConvert::Real(value) + "\n";
    if (filter_) filter_->WriteText(tString(line_));
}

void tSDMSAttribWriter::WriteText(const tString& text, int, int)
{
    line_ += text + "\n";
    if (filter_) filter_->WriteText(tString(line_));
}
