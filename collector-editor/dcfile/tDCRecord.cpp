#include "collector-editor/dcfile/tDCRecord.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/dcfile/tAntennaDefinitions.h"
#include "collector-editor/dcfile/tKeyedTextFile.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hobrin {

// ---- tChoiceList -------------------------------------------------------------------------------

bool tChoiceList::Add(std::int16_t value, std::int32_t textId, bool isDefault)
{
    items_.push_back({value, textId});
    if (isDefault)
        default_ = Count() - 1;
    return isDefault;
}

bool tChoiceList::FindValue(int v, int& index) const
{
    const auto low = static_cast<std::int16_t>(v & 0xffff);
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].value == low) {
            index = i;
            return true;
        }
    return false;
}

std::int32_t tChoiceList::TextIdOfValue(int v) const
{
    int i = 0;
    return FindValue(v, i) ? TextIdAt(i) : 0;
}

tCharString tChoiceList::TextAt(int i) const { return LoadText(TextIdAt(i)); }

tCharString tChoiceList::TextOfValue(int v) const
{
    int i = 0;
    return FindValue(v, i) ? TextAt(i) : tCharString();
}

void tTextChoiceList::AddText(std::int16_t value, const tCharString& text)
{
    texts_.push_back(text);
    values_.push_back(value);
}

bool tTextChoiceList::FindValue(int v, int& index) const
{
    const auto low = static_cast<std::int16_t>(v & 0xffff);
    for (int i = 0; i < Count(); ++i)
        if (values_[static_cast<std::size_t>(i)] == low) {
            index = i;
            return true;
        }
    return false;
}

// ---- tDCFieldDefinition ------------------------------------------------------------------------

tDCFieldDefinition::tDCFieldDefinition(int kind, int type, int label) : kind_(kind), type_(type), label_(label)
{
    if (type_ == kDCPointPlaceholder) {
        const int family = FamilyOfVersion(kind);
        type_ = (family == 2 || family == 5 || family == 6 || family == 7) ? 2005 : kDCPointNameType;
    }
}

namespace dcrecord_detail {

// The instrument list named by [General] "EDM list" of the settings file, or null when none is.
std::unique_ptr<tChoiceList> SettingsEdmList(int kind)
{
    char name[64] = {};
    GetPrivateProfileString("General", "EDM list", "", name, sizeof name, SettingsFile().c_str());
    if (!*name)
        return nullptr;
    const std::string path = JoinPath(ProgramFolder(), name);
    if (!IsExistingFile(path))
        return nullptr;
    return BuildEdmList(path, kind);
}

// The antenna types of the shared antenna definitions, or null when there are none.
std::unique_ptr<tChoiceList> AntennaTypeList()
{
    auto list = std::make_unique<tTextChoiceList>();
    std::vector<tAntennaEntry> antennas;
    tAntennaDefinitions().ListAntennas(antennas);
    for (const tAntennaEntry& a : antennas)
        list->AddText(a.number, a.name);
    if (list->Count() == 0)
        return nullptr;
    return list;
}

}  // namespace dcrecord_detail

tDCFieldDefinition::tDCFieldDefinition(int kind, int record, int enumIndex, bool)
    : kind_(kind), type_(kDCCharChoiceType), label_(EnumLabel(enumIndex)), values_(std::make_unique<tChoiceList>())
{
    std::vector<tDCChoiceEntry> entries;
    switch (enumIndex) {
    case 28:
    case 29:
        type_ = enumIndex == 28 ? kDCChoice2Type : kDCChoice3Type;
        if (auto list = dcrecord_detail::AntennaTypeList()) {
            values_ = std::move(list);
            return;
        }
        entries = {{49, 752}};
        break;
    case 38:
        type_ = kDCDerivationType;
        entries = DerivationValues(record);
        break;
    case 6:
        if (auto list = dcrecord_detail::SettingsEdmList(kind)) {
            values_ = std::move(list);
            return;
        }
        entries = {{'1', 1007}};
        break;
    default:
        entries = EnumValues(enumIndex, kind);
        break;
    }
    for (const tDCChoiceEntry& e : entries)
        values_->Add(e.value, e.textId);
}

int tDCFieldDefinition::Width() const { return DCFieldWidth(type_, FamilyOfVersion(kind_)); }
int tDCFieldDefinition::StorageSize() const { return DCFieldStorage(type_, FamilyOfVersion(kind_)); }

// ---- tDCRecord ---------------------------------------------------------------------------------

tDCRecord::tDCRecord(const tDCRecordDefinition& definition)
    : definition_(&definition), buffer_(static_cast<std::size_t>(definition.DataSize()), 0)
{
}

void tDCRecord::KeepSource(const tCharString& line)
{
    source_ = line;
    readBuffer_ = buffer_;
}

bool tDCRecord::FieldAsRead(int i) const
{
    if (readBuffer_.size() != buffer_.size())
        return false;
    const std::size_t offset = static_cast<std::size_t>(definition_->FieldOffset(i));
    const std::size_t size = static_cast<std::size_t>(definition_->FieldSize(i));
    const std::size_t state = static_cast<std::size_t>(definition_->ValueSize() + i);
    return std::equal(buffer_.begin() + static_cast<std::ptrdiff_t>(offset),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(offset + size),
                      readBuffer_.begin() + static_cast<std::ptrdiff_t>(offset)) &&
           buffer_[state] == readBuffer_[state];
}

std::uint8_t tDCRecord::GetState(int i) const { return buffer_[static_cast<std::size_t>(definition_->ValueSize() + i)]; }

void tDCRecord::SetState(int i, int state)
{
    buffer_[static_cast<std::size_t>(definition_->ValueSize() + i)] = static_cast<std::uint8_t>(state & 0xff);
}

std::int32_t tDCRecord::GetInteger(int i) const
{
    std::int32_t v = 0;
    if (definition_->FieldSize(i) == 4)
        std::memcpy(&v, at(i), 4);
    return v;
}

void tDCRecord::SetInteger(int i, std::int32_t v)
{
    if (definition_->FieldSize(i) == 4)
        std::memcpy(at(i), &v, 4);
}

double tDCRecord::GetReal(int i) const
{
    double v = kDCNull;
    if (definition_->FieldSize(i) == 8)
        std::memcpy(&v, at(i), 8);
    return v;
}

void tDCRecord::SetReal(int i, double v)
{
    if (definition_->FieldSize(i) == 8)
        std::memcpy(at(i), &v, 8);
}

std::int16_t tDCRecord::GetChoice(int i) const
{
    switch (definition_->FieldSize(i)) {
    case 1:
        return static_cast<std::int16_t>(*at(i));
    case 2: {
        std::int16_t v = 0;
        std::memcpy(&v, at(i), 2);
        return v;
    }
    default:
        return 0;
    }
}

void tDCRecord::SetChoice(int i, std::int16_t v)
{
    switch (definition_->FieldSize(i)) {
    case 1:
        *at(i) = static_cast<std::uint8_t>(v & 0xff);
        break;
    case 2:
        std::memcpy(at(i), &v, 2);
        break;
    default:
        break;
    }
}

tCharString tDCRecord::GetText(int i) const
{
    const int type = definition_->FieldType(i);
    if (!IsDCTextType(type) && type != kDCDerivationType)
        return tCharString();
    return tCharString(reinterpret_cast<const char*>(at(i)), static_cast<std::size_t>(definition_->FieldSize(i)));
}

void tDCRecord::SetText(int i, const tCharString& text)
{
    const int type = definition_->FieldType(i);
    if (!IsDCTextType(type) && type != kDCDerivationType)
        return;
    const tCharString fitted = DCFit(text, definition_->FieldSize(i));
    std::memcpy(at(i), fitted.data(), fitted.size());
}

// ---- tDCRecordDefinition -----------------------------------------------------------------------

tDCRecordDefinition::tDCRecordDefinition(int kind, int record) : kind_(kind), record_(record)
{
    fields_.push_back(std::make_unique<tDCFieldDefinition>(kind, kDCRecordCodeType, 1024));
    fields_.push_back(std::make_unique<tDCFieldDefinition>(kind, record, 38, true));
    std::vector<tDCFieldSpec> specs;
    CatalogueFields(kind, record, specs);
    for (const tDCFieldSpec& s : specs) {
        if (s.enumIndex >= 0)
            fields_.push_back(std::make_unique<tDCFieldDefinition>(kind, record, s.enumIndex, true));
        else
            fields_.push_back(std::make_unique<tDCFieldDefinition>(kind, s.type, s.label));
    }
    for (const auto& f : fields_) {
        offsets_.push_back(valueSize_);
        columns_.push_back(lineWidth_);
        valueSize_ += f->StorageSize();
        lineWidth_ += f->Width();
    }
}

bool tDCRecordDefinition::FindFieldByLabel(int label, int& index) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (Field(i).Label() == label) {
            index = i;
            return true;
        }
    return false;
}

int tDCRecordDefinition::FieldLabelId(int i, bool keep) const
{
    const int label = Field(i).Label();
    if (keep)
        return label;
    switch (label) {
    case 1026: return 1027;
    case 1027: return 1026;
    case 1084: return 1085;
    case 1085: return 1084;
    default: return label;
    }
}

namespace dcrecord_detail {

bool InRecords(int n, std::initializer_list<int> numbers)
{
    for (int x : numbers)
        if (x == n)
            return true;
    return false;
}

bool OnlySpaces(const tCharString& text)
{
    return text.find_first_not_of(' ') == tCharString::npos;
}

// 2050's qualifier digit of a state, 0 for the others.
char QualifierOfState(int state)
{
    switch (state) {
    case kDCStateQual1: return '1';
    case kDCStateQual2: return '2';
    case kDCStateQual0: return '0';
    case kDCStateQual4: return '4';
    case kDCStateQual3: return '3';
    default: return 0;
    }
}

}  // namespace dcrecord_detail

std::unique_ptr<tDCRecord> tDCRecordDefinition::NewRecord() const
{
    using dcrecord_detail::InRecords;
    auto r = std::make_unique<tDCRecord>(*this);
    const bool record61or142 = record_ == 61 || record_ == 142;
    for (int i = 0; i < FieldCount(); ++i) {
        const int type = FieldType(i);
        const tChoiceList* list = FieldCodeList(i);
        const bool single = list && list->Count() == 1;
        std::int16_t def = 0;
        if (list && list->Count() > 0)
            def = list->ValueAt(list->DefaultIndex());
        if (type == kDCRecordCodeType) {
            r->SetInteger(i, record_);
            r->SetState(i, kDCStateFixed);
        } else if (IsDCIntegerType(type)) {
            r->SetInteger(i, 0);
            r->SetState(i, kDCStateBlank);
        } else if (type == kDCDerivationType) {
            r->SetChoice(i, def);
        } else if (type == kDCCharChoiceType) {
            r->SetChoice(i, def);
            if (single || (InRecords(record_, {54, 67}) && Field(i).Label() == 2094))
                r->SetState(i, kDCStateFixed);
        } else if (type == kDCChoice2Type || type == kDCChoice3Type) {
            r->SetChoice(i, def);
            if (single)
                r->SetState(i, kDCStateFixed);
        } else if (type == 2024) {
            if (record61or142) {
                r->SetText(i, tCharString());
                r->SetState(i, kDCStateFixed);
            } else {
                r->SetText(i, tCharString());  // the buffer is zeros otherwise
            }
        } else if (type == 2025) {
            r->SetText(i, tCharString());
            if (record61or142)
                r->SetState(i, kDCStateFixed);
        } else if (type == 2033) {
            r->SetText(i, tCharString());
            r->SetState(i, kDCStateFixed);
        } else if (IsDCTextType(type)) {
            r->SetText(i, tCharString());
            r->SetState(i, kDCStateBlank);
        } else if (IsDCRealType(type)) {
            r->SetReal(i, 0.0);
            r->SetState(i, type == 2047 && InRecords(record_, {61, 67, 142}) ? kDCStateFixed : kDCStateBlank);
        }
    }
    if (InRecords(record_, {58, 59, 60, 62, 87, 88, 89, 90, 91, 92, 95, 96, 126}))
        for (int i = 0; i < FieldCount(); ++i)
            r->SetState(i, kDCStateFixed);
    return r;
}

bool tDCRecordDefinition::parseField(int i, const tCharString& text, tDCRecord& r) const
{
    const int type = FieldType(i);
    if (type != kDCDerivationType && dcrecord_detail::OnlySpaces(text)) {
        // A blank field. Numbers whose null would be written as a number (integers, numbered
        // choices) go blank even when fixed, so that the line is written back as it was read.
        const bool numberNull = IsDCIntegerType(type) || type == kDCChoice2Type || type == kDCChoice3Type;
        if (r.GetState(i) != kDCStateFixed || numberNull)
            r.SetState(i, kDCStateBlank);
        if (IsDCRealType(type))
            r.SetReal(i, kDCNull);
        else if (IsDCIntegerType(type) || type == kDCRecordCodeType)
            r.SetInteger(i, 0);
        else if (type == kDCCharChoiceType)
            r.SetChoice(i, ' ');
        else if (type == kDCChoice2Type || type == kDCChoice3Type)
            r.SetChoice(i, 0);
        else
            r.SetText(i, text);
        return true;
    }
    if (r.GetState(i) == kDCStateBlank)
        r.SetState(i, kDCStateValue);
    if (type == kDCRecordCodeType) {
        tDCRecordCode code;
        if (!code.FromText(text))
            return false;
        r.SetInteger(i, code.Number());
        return true;
    }
    if (type == kDCDerivationType) {
        r.SetText(i, text);
        return true;
    }
    if (type == kDCCharChoiceType) {
        r.SetChoice(i, static_cast<std::int16_t>(static_cast<unsigned char>(text[0])));
        return true;
    }
    if (type == kDCChoice2Type || type == kDCChoice3Type) {
        r.SetChoice(i, static_cast<std::int16_t>(std::atoi(text.c_str())));
        return true;
    }
    if (IsDCIntegerType(type)) {
        std::int32_t v = 0;
        if (!DCReadInteger(text, v))
            return false;
        r.SetInteger(i, v);
        return true;
    }
    if (IsDCTextType(type)) {
        r.SetText(i, text);
        return true;
    }
    if (type == kDCNinesType) {
        // Only a field of nines over its whole width is the state; "999" followed by spaces
        // is the number 999.
        if (text.find_first_not_of('9') == tCharString::npos) {
            r.SetState(i, kDCStateNines);
            r.SetReal(i, 0.0);
            return true;
        }
    }
    if (type == kDCQualifiedType) {
        const tCharString rest = text.substr(1);
        switch (text[0]) {
        case '0': r.SetState(i, kDCStateQual0); break;
        case '1': r.SetState(i, kDCStateQual1); break;
        case '2': r.SetState(i, kDCStateQual2); break;
        case '5': r.SetState(i, kDCStateBlank); break;
        case '3':
        case '4': {
            double v = kDCNull;
            if (!DCReadReal(rest, v))
                return false;
            r.SetState(i, text[0] == '3' ? kDCStateQual3 : kDCStateQual4);
            r.SetReal(i, v);
            return true;
        }
        default:
            return false;
        }
        r.SetReal(i, 0.0);
        return true;
    }
    if (IsDCRealType(type)) {
        double v = kDCNull;
        if (!DCReadReal(text, v))
            return false;
        r.SetReal(i, v);
        return true;
    }
    return true;  // a type without storage (width 0)
}

tDCFileStatus tDCRecordDefinition::ParseLine(const tCharString& line, std::unique_ptr<tDCRecord>& record) const
{
    record.reset();
    std::unique_ptr<tDCRecord> r = NewRecord();
    for (int i = 0; i < FieldCount(); ++i) {
        const int width = FieldWidth(i);
        const std::size_t column = static_cast<std::size_t>(FieldColumn(i));
        tCharString text = column < line.size() ? line.substr(column, static_cast<std::size_t>(width)) : tCharString();
        text = DCFit(text, width);
        if (width > 0 && !parseField(i, text, *r)) {
            r->SetState(i, kDCStateBlank);
            return tDCFileStatus(kDCStatusBadField, text);
        }
    }
    r->KeepSource(line);
    record = std::move(r);
    return tDCFileStatus();
}

tCharString tDCRecordDefinition::formatField(int i, const tDCRecord& r) const
{
    const int type = FieldType(i);
    const int width = FieldWidth(i);
    const int state = r.GetState(i);
    if (state == kDCStateBlank)
        return tCharString(static_cast<std::size_t>(width), ' ');
    if (type == kDCRecordCodeType) {
        tDCRecordCode code;
        code.FromNumber(r.GetInteger(i));
        return DCFit(code.Text(), width);
    }
    if (IsDCIntegerType(type)) {
        tCharString t = DCFit(DCIntegerText(r.GetInteger(i)), width);
        if (type == 2005 || type == 2015) {
            tCharString digits;
            for (char c : t)
                if (c != ' ')
                    digits += c;
            t = DCFit(digits, width, true, type == 2005 ? ' ' : '0');
        }
        return t;
    }
    if (type == kDCDerivationType || IsDCTextType(type))
        return DCFit(r.GetText(i), width);
    if (type == kDCCharChoiceType)
        return tCharString(1, static_cast<char>(r.GetChoice(i) & 0xff));
    if (type == kDCChoice2Type || type == kDCChoice3Type)
        return DCFit(DCIntegerText(r.GetChoice(i)), width, true, '0');
    if (type == kDCNinesType && state == kDCStateNines)
        return tCharString(static_cast<std::size_t>(width), '9');
    if (type == kDCQualifiedType) {
        const char q = dcrecord_detail::QualifierOfState(state);
        if (q == 0)
            return DCFit(" " + DCRealFit(r.GetReal(i), width - 1), width);
        if (state == kDCStateQual3 || state == kDCStateQual4)
            return DCFit(tCharString(1, q) + DCRealFit(r.GetReal(i), width - 1), width);
        return DCFit(tCharString(1, q), width);
    }
    if (IsDCRealType(type))
        return DCRealFit(r.GetReal(i), width);
    return DCFit(tCharString(), width);
}

tCharString tDCRecordDefinition::FormatLine(const tDCRecord& record) const
{
    tCharString line;
    line.reserve(static_cast<std::size_t>(lineWidth_));
    for (int i = 0; i < FieldCount(); ++i)
        line += formatField(i, record);
    return line;
}

tCharString tDCRecordDefinition::SavedLine(const tDCRecord& record) const
{
    if (!record.HasSource() || &record.Definition() != this)
        return FormatLine(record);
    bool changed = false;
    for (int i = 0; i < FieldCount() && !changed; ++i)
        changed = !record.FieldAsRead(i);
    const tCharString& source = record.SourceLine();
    if (!changed)
        return source;
    tCharString line;
    line.reserve(static_cast<std::size_t>(lineWidth_));
    for (int i = 0; i < FieldCount(); ++i) {
        if (!record.FieldAsRead(i)) {
            line += formatField(i, record);
            continue;
        }
        const std::size_t column = static_cast<std::size_t>(FieldColumn(i));
        const std::size_t width = static_cast<std::size_t>(FieldWidth(i));
        line += DCFit(column < source.size() ? source.substr(column, width) : tCharString(), FieldWidth(i));
    }
    // A line read shorter than its record keeps its length where only blanks would follow, and
    // what stood after the last field stays.
    if (line.size() > source.size() && line.find_first_not_of(' ', source.size()) == tCharString::npos)
        line.resize(source.size());
    else if (source.size() > line.size())
        line += source.substr(line.size());
    return line;
}

// ---- tDCRecordDefinitionSet --------------------------------------------------------------------

tDCRecordDefinitionSet::tDCRecordDefinitionSet(int kind) : kind_(kind)
{
    for (int n : RecordNumbersOfKind(kind))
        definitions_.push_back(std::make_unique<tDCRecordDefinition>(kind, n));
}

bool tDCRecordDefinitionSet::HasRecordNumber(int n) const
{
    for (const auto& d : definitions_)
        if (d->RecordNumber() == n)
            return true;
    return false;
}

int tDCRecordDefinitionSet::IndexOfRecordNumber(int n) const
{
    for (int i = 0; i < Count(); ++i)
        if (definitions_[static_cast<std::size_t>(i)]->RecordNumber() == n)
            return i;
    return n;
}

bool tDCRecordDefinitionSet::IndexOfLine(const tCharString& line, int& index) const
{
    tDCRecordCode code;
    if (line.size() < 2 || !code.FromText(line))
        return false;
    for (int i = 0; i < Count(); ++i)
        if (definitions_[static_cast<std::size_t>(i)]->RecordNumber() == code.Number()) {
            index = i;
            return true;
        }
    return false;
}

std::vector<int> tDCRecordDefinitionSet::TemplateRecords() const
{
    std::vector<int> indices;
    for (int n : TemplateRecordNumbers(kind_))
        indices.push_back(IndexOfRecordNumber(n));
    return indices;
}

// ---- tDCRecordCode -----------------------------------------------------------------------------

bool tDCRecordCode::FromText(const tCharString& text)
{
    error_ = 0;
    int v[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int c = static_cast<std::size_t>(k) < text.size() ? DCCodeCharValue(text[static_cast<std::size_t>(k)]) : -1;
        if (c < 0)
            error_ = 1;
        else
            v[k] = c;
    }
    number_ = 10 * v[0] + v[1];
    text_ = text.substr(0, 2);
    return error_ == 0;
}

bool tDCRecordCode::FromNumber(int n)
{
    error_ = 0;
    number_ = n;
    if (n < 0 || n / 10 > 35) {
        error_ = 1;
        text_ = "??";
        return false;
    }
    text_ = {DCCodeChar(n / 10), DCCodeChar(n % 10)};
    return true;
}

}  // namespace hobrin
