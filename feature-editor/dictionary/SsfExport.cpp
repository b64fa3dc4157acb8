/*
 * Writes a feature code library as a data dictionary through the State writer. Execute first lets
 * CheckDuplicateNames object, then opens a temporary file, adds the features and control codes in
 * library order, closes it and renames it over the target. DictionaryName supplies the names for
 * the check as well as for the output, so both judge repetition by the same upper-cased text. In a
 * Silent library the conflicts gather in Warnings for the caller to read after Execute.
 */
#include "feature-editor/dictionary/SsfExport.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/LangText.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

// An index out of range raises std::out_of_range through at. Match text is returned in its own
// case, so callers that compare names upper-case them first.
std::string TSsfExport::DictionaryName(int index) const
{
    const TFeatureCode& fc = *Library->FeatureCodes.at(static_cast<size_t>(index));
    if (fc.Kind == mkExpression) {
        const std::string name = ExpressionName(fc.Expression);
        return name == LoadLangString(22058) ? std::string() : name;
    }
    return fc.MatchText.empty() ? UpperText(fc.Name) : fc.MatchText;
}

bool TSsfExport::CheckDuplicateNames()
{
    // Codes grouped by their upper-cased dictionary name: only codes within one group are
    // compared, so a long library is checked in one pass.
    const int n = static_cast<int>(Library->FeatureCodes.size());
    std::vector<std::string> keys(static_cast<size_t>(n));
    std::unordered_map<std::string, std::vector<int>> groups;
    for (int i = 0; i < n; ++i) {
        keys[static_cast<size_t>(i)] = UpperText(DictionaryName(i));
        // Codes with an empty name join no group, just as Execute writes no feature for them.
        if (!keys[static_cast<size_t>(i)].empty())
            groups[keys[static_cast<size_t>(i)]].push_back(i);
    }
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const std::string& key = keys[static_cast<size_t>(i)];
        if (key.empty())
            continue;
        const TFeatureCode& a = *Library->FeatureCodes[static_cast<size_t>(i)];
        // Indices stand in rising order within a group, and skipping j <= i meets each pair once:
        // a group of 2, 5 and 9 compares 2-5, 2-9 and 5-9.
        for (int j : groups[key]) {
            if (j <= i)
                continue;
            const TFeatureCode& b = *Library->FeatureCodes[static_cast<size_t>(j)];
            if (a.Attributes.Count() == 0 && b.Attributes.Count() == 0)
                continue;
            if (a.Attributes.IsEqual(b.Attributes))
                continue;
            const std::string text = Msg(22451, {DictionaryName(i)});
            // Cancel does not end the loop: the remaining pairs are still reported, and one Cancel
            // is enough for a false result.
            if (Library->Silent)
                Warnings.push_back(text);
            else if (MessageDlg(text, mtWarning, mbOKCancel, 0) == mrCancel)
                ok = false;
        }
    }
    return ok;
}

void TSsfExport::Execute(const std::string& fileName, bool includeControlCodes)
{
    if (!CheckDuplicateNames())
        return;
    FileName = fileName;
    std::string title = Library->GetDescription();
    // The title falls back on the target's name, not the temporary one: Town.ddf gives "Town".
    if (title.empty())
        title = std::filesystem::path(fileName).stem().string();

    const std::string temp = fileName + ".tmp" + std::to_string(::getpid());
    if (!State.OpenDictionary(title, temp))
        throw Exception(Msg(22450, {fileName}));
    try {
        State.EnableDefinitions();
        const std::string reserved1 = LoadLangString(22231), reserved2 = LoadLangString(22232);
        std::unordered_set<std::string> written;
        for (int i = 0; i < static_cast<int>(Library->FeatureCodes.size()); ++i) {
            TFeatureCode& fc = *Library->FeatureCodes[static_cast<size_t>(i)];
            // A name is taken by the first code that has it, skipped ones included.
            const std::string name = DictionaryName(i);
            const bool first = written.insert(UpperText(name)).second;
            if (SameText(fc.Name, reserved1) || SameText(fc.Name, reserved2))
                continue;
            if (name.empty() || !first)
                continue;
            State.AddFeature(name, fc.Description);
            // A code's own attributes come first. Only a code without any borrows those of its
            // attribute source, and with no source the feature is written without attributes.
            TFeatureCode* source = fc.Attributes.Count() > 0 ? &fc : fc.GetAttributeSource();
            if (source)
                source->Attributes.WriteToDictionary(State);
        }
        if (includeControlCodes)
            for (const auto& cc : Library->ControlCodes)
                State.AddFeature(cc->Kind == mkExpression ? cc->Name : StripParameterMarkers(cc->MatchText),
                                 cc->Description);
        // Closing belongs inside the try, so that a failure here also removes the temporary file.
        State.CloseDictionary();
    } catch (...) {
        State.Abandon();
        std::remove(temp.c_str());
        throw;
    }
    // The error_code form does not throw, which leaves the chance to delete the temporary file
    // before the exception is raised.
    std::error_code ec;
    std::filesystem::rename(temp, fileName, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw Exception(Msg(22450, {fileName}) + " " + ec.message());
    }
}
