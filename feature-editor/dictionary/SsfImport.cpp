/*
 * Reads a data dictionary record by record into a private library, which MergeInto then copies
 * into the edited one. Import passes plain entries to addEntry and entries with a definition to
 * addTypedAttribute. While it reads, a feature's Name holds its code from the file, because later
 * records name their parent by that code. The real names are made only after the last record, so
 * an attribute or menu value must come after its parent in the file. MergeInto is meant to follow
 * an Import that returned true.
 */
#include "feature-editor/dictionary/SsfImport.h"

#include "feature-editor/model/EditorUtils.h"
#include "platform/vcl/Dialogs.h"
#include "road/shell/units/LangText.h"

#include <filesystem>

namespace {

constexpr std::uint8_t kFeatureMask = 0x27, kAttributeMask = 0x47, kMenuValueMask = 0x87;

// An entry is of a kind when it has no bit outside that kind's mask. 0x41 has 0x40 outside 0x27,
// so it is no feature, but it fits 0x47 and is an attribute. Flags with nothing but the shared low
// bits, such as 0x01, fit all three masks, so the order of the tests in addEntry decides and they
// count as a feature.
bool ofKind(std::uint8_t flags, std::uint8_t mask) { return (flags & ~mask) == 0; }

std::string noBars(const std::string& s) { return ReplaceAllChars('|', '_', s); }

// Finds a feature by its code in the file, which Name holds during the import. The comparison is
// exact, case included.
TFeatureCode* findByName(TFeatureCodeLibrary& lib, const std::string& name)
{
    for (auto& fc : lib.FeatureCodes)
        if (fc->Name == name)
            return fc.get();
    return nullptr;
}

// Closes the record file however Import leaves.
struct CloseOnExit {
    TSsfRecordFile& file;
    ~CloseOnExit()
    {
        // A destructor that throws while another exception is passing would end the program, so an
        // error from Close is dropped here and the first exception reaches the caller.
        try {
            file.Close();
        } catch (...) {
        }
    }
};

} // namespace

TSsfImport::TSsfImport() : Library(std::make_unique<TFeatureCodeLibrary>()) {}

bool TSsfImport::Import(const std::string& fileName)
{
    FileName = fileName;
    if (!RecordFile.OpenRead(fileName))
        throw EInOutError(Msg(22454, {fileName}));
    bool ended = false;
    {
        // The inner block ends the closer's life, so the file is closed before the names are made.
        CloseOnExit closer{RecordFile};
        for (;;) {
            const std::int16_t type = RecordFile.ReadRecordType();
            if (type == 51) {
                const TSsfHeader header = RecordFile.ReadHeaderRecord();
                if (!header.Title.empty())
                    Library->SetDescription(header.Title);
            } else if (type == 52) {
                const TSsfEntry entry = RecordFile.ReadEntryRecord();
                if (entry.HasDefinition) {
                    // The definition must be the very next record. It is consumed here, and the
                    // NextRecord at the end of the loop then moves past it.
                    if (!RecordFile.NextRecord() || RecordFile.ReadRecordType() != 54)
                        throw EInOutError(LoadLangString(22452));
                    addTypedAttribute(entry, RecordFile.ReadAttributeDef());
                } else {
                    addEntry(entry);
                }
            } else if (type == 53) {
                ended = true;
                break;
            } else if (type == 255) {
                RecordFile.ReadType255Record();
            }
            // Running out of records before one of type 53 leaves ended false, though the library
            // keeps what was read so far.
            if (!RecordFile.NextRecord())
                break;
        }
    }
    for (auto& fc : Library->FeatureCodes) {
        // The name is made from the match text before its special characters are replaced below:
        // "A.B" goes into the name as it stands and becomes "A_B" only as match text. From here on
        // the file's codes are gone from Name, so findByName can no longer resolve a parent.
        fc->Name = Library->UniqueFeatureCodeName(MakeIdentifier(RemoveSpaces(fc->MatchText)));
        for (char c : {'"', '.', ',', '\\', '/', ':'})
            fc->MatchText = ReplaceAllChars(c, '_', fc->MatchText);
    }
    return ended;
}

void TSsfImport::addEntry(const TSsfEntry& entry)
{
    if (ofKind(entry.EntryFlags, kFeatureMask)) {
        // A repeated feature is reported and left out. Its code is not recorded either, so
        // attributes that refer to that code find no parent and are dropped, unless another
        // feature has the same code.
        if (Library->FindFeatureCodeByMatch(entry.Name)) {
            const std::string text = Msg(22455, {entry.Name});
            Warnings.push_back(text);
            MessageDlg(text, mtWarning, mbOK, 0);
            return;
        }
        auto fc = std::make_unique<TFeatureCode>(Library.get());
        fc->Name = entry.Code;
        fc->Kind = mkMatchText;
        fc->MatchText = entry.Name;
        fc->Description = entry.Description;
        Library->FeatureCodes.push_back(std::move(fc));
    } else if (ofKind(entry.EntryFlags, kAttributeMask)) {
        TFeatureCode* fc = findByName(*Library, entry.ParentCode);
        if (!fc)
            return;
        auto a = std::make_unique<TSeparatorAttribute>(&fc->Attributes);
        a->Name = entry.Name;
        a->Comment = entry.Description;
        fc->Attributes.Items.push_back(std::move(a));
    } else if (ofKind(entry.EntryFlags, kMenuValueMask)) {
        // The value is matched to a menu by the code addTypedAttribute stored in DictionaryCode.
        // The break leaves only the inner loop, so the search goes on in the remaining features,
        // with at most one menu in each.
        for (auto& fc : Library->FeatureCodes)
            for (auto& attribute : fc->Attributes.Items) {
                auto* menu = dynamic_cast<TMenuAttribute*>(attribute.get());
                if (!menu || menu->DictionaryCode != entry.ParentCode)
                    continue;
                TMenuValue value;
                value.Name = noBars(entry.Name);
                value.Code1 = noBars(entry.Extra1);
                value.Code2 = noBars(entry.Extra2);
                menu->Values.push_back(value);
                // The default is a position counted from 1, and the size just after the push is
                // the position of the new value: a default of 2 marks the second value, and 0
                // marks none.
                menu->Values.back().IsDefault = menu->DictionaryDefault == static_cast<int>(menu->Values.size());
                break;
            }
    }
}

void TSsfImport::addTypedAttribute(const TSsfEntry& entry, const TSsfAttributeDef& def)
{
    // The definition record has already been read by Import, so returning here, or for an unknown
    // parent, drops the attribute without upsetting the record order.
    if (!(entry.EntryFlags & 0x40))
        return;
    TFeatureCode* fc = findByName(*Library, entry.ParentCode);
    if (!fc)
        return;
    TFeatureCodeAttributes* owner = &fc->Attributes;
    std::unique_ptr<TAttributeBase> made;
    switch (def.Kind) {
    case 1: {
        auto a = std::make_unique<TNumericAttribute>(owner);
        // The first stored value is the upper limit and the second the lower one.
        a->Maximum = def.Value1;
        a->Minimum = def.Value2;
        a->Default = def.Value3;
        a->DecimalPlaces = def.DecimalPlaces;
        made = std::move(a);
        break;
    }
    case 2:
        if (def.Flags & 0x20) {
            made = std::make_unique<TFileNameAttribute>(owner);
        } else {
            auto a = std::make_unique<TTextAttribute>(owner);
            a->Length = def.Value;
            made = std::move(a);
        }
        break;
    case 3: {
        auto a = std::make_unique<TMenuAttribute>(owner);
        // Kept so that the menu value entries that follow can find this menu by their parent code.
        a->DictionaryCode = entry.Code;
        a->DictionaryDefault = def.Value;
        made = std::move(a);
        break;
    }
    case 4: {
        auto a = std::make_unique<TTimeAttribute>(owner);
        a->AutoGenerate = (def.Value & 0x01) != 0;
        // The bit is inverted: a value of 3 gives automatic generation with format 0, a value of 1
        // the same with format 1.
        a->TimeFormat = (def.Value & 0x02) ? 0 : 1;
        made = std::move(a);
        break;
    }
    case 5: {
        auto a = std::make_unique<TDateAttribute>(owner);
        a->AutoGenerate = (def.Value & 0x01) != 0;
        // The format is a byte in the library; a larger stored value is refused, not cut to its
        // low byte (which would turn 256 into day-month-year without a word).
        if (def.DateValue < 0 || def.DateValue > 255)
            throw EInOutError(Msg(22453, {entry.Name, std::to_string(def.DateValue)}));
        a->DateFormat = static_cast<unsigned char>(def.DateValue);
        made = std::move(a);
        break;
    }
    // An unknown kind adds no attribute, and the import goes on with the next record.
    default:
        return;
    }
    made->Name = entry.Name;
    made->Comment = entry.Description;
    // Only bits 0x01, 0x02 and 0x08 count here: flags of 0x23 leave 0x03 and give 1, flags of 0x09
    // give 2. Any other combination keeps the attribute's initial FieldEntry.
    const int entryBits = def.Flags & 0x0B;
    if (entryBits == 0x03)
        made->FieldEntry = 1;
    else if (entryBits == 0x09)
        made->FieldEntry = 2;
    fc->Attributes.Items.push_back(std::move(made));
}

void TSsfImport::MergeInto(TFeatureCodeLibrary& target)
{
    for (const auto& imported : Library->FeatureCodes) {
        if (TFeatureCode* existing = target.FindFeatureCodeByMatch(imported->MatchText)) {
            // Only the attributes are taken over; the existing code keeps its name, description
            // and styles.
            existing->Attributes.Assign(imported->Attributes);
            continue;
        }
        auto fc = std::make_unique<TFeatureCode>(&target);
        fc->Assign(*imported);
        // The new code and its point and join parts must refer to target, since the importer's
        // library is destroyed along with the importer.
        fc->Library = &target;
        fc->Point.Library = &target;
        fc->Join.Library = &target;
        fc->Kind = mkMatchText;
        fc->MatchText = imported->MatchText;
        std::string name = imported->Name;
        // With "Tree" taken, the loop tries "Tree2", then "Tree3". Codes added earlier in this
        // merge are already in target, so they count as taken too.
        for (int n = 2; target.FindFeatureCode(name); ++n)
            name = imported->Name + std::to_string(n);
        fc->Name = name;
        target.FeatureCodes.push_back(std::move(fc));
    }
    const std::string title = Library->GetDescription();
    const std::string current = target.GetDescription();
    // A description equal to the file's name without its extension counts as none: "Town" in
    // Town.fcl gives way to the imported title, while any other text stays.
    if (!title.empty() &&
        (current.empty() || current == std::filesystem::path(target.FileName).stem().string()))
        target.SetDescription(title);
}
