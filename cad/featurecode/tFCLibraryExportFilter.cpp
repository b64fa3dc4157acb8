/*
 * Writes a feature code library to an export file and uploads that file to the device. The
 * constructor loads the version setting and the destructor stores it; in between, the options
 * dialog may change it. ExportFile asks the library chooser for a source, reads its description,
 * writes a code list, a data dictionary or a feature file, then uploads the result and deletes it.
 * The version decides whether the dictionary is offered at all. The install function at the end
 * puts a factory for the filter into the subsystem's export row.
 */
#include "cad/featurecode/tFCLibraryExportFilter.h"

#include "cad/featurecode/tDCVersionDialog.h"
#include "cad/featurecode/tFCExportSeams.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCList.h"
#include "cad/shell/CADMessages.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tDravel.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tAppConfig.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"

#include <string>
#include <vector>

namespace fc_export {
constexpr unsigned kNoConverter = 54;
constexpr unsigned kTextName = 254;
constexpr unsigned kTextFilter = 268;
constexpr unsigned kTextDescription = 269;
constexpr unsigned kFeatureName = 670;
constexpr unsigned kFeatureDescription = 671;
constexpr unsigned kFeatureFilter = 673;
constexpr int kUploadFeatureFile = 2;
constexpr int kUploadDictionary = 3;
constexpr int kUploadCodeList = 10;
constexpr int kFirstOfferedVersion = 3;
// Compared with a strict greater-than, so a version value of 700 is the lowest that enables the
// dictionary; 699 does not.
constexpr int kFirstDictionaryVersion = 699;
constexpr const char* kConverterProgID = "LintroveCOM.Converter_v40";

tString ExportFile(const tString& name)
{
    tString path = tOSFile::Join(tOSDirectory::CurrentProjectSubDir("Export"), name);
    tOSFile::GetUniqueName(path);
    return path;
}

// The field software version of the text, as the main window answers it; 0 when none answers.
int VersionValue(const tString& text)
{
    if (const auto& answer = tFCLibraryExportFilter::VersionAnswer())
        return answer(text);
    int value = 0;
    // SendMessage returns only after the window has handled the message, so the local's address
    // and the text's buffer stay valid for the whole call. With no frame, or a window that does
    // not write through the pointer, value stays 0 and ExportFile offers no dictionary.
    if (CWnd* frame = tDesktop::_FrameWnd())
        frame->SendMessage(cad_messages::GetOVVersion(), reinterpret_cast<WPARAM>(&value),
                           reinterpret_cast<LPARAM>(text.GetString()));
    return value;
}

// The library converted into a data dictionary by the library editor's converter; false (the
// user told why) when it is missing or refuses.
bool ConvertToDictionary(const tString& library, const tString& file)
{
    CLSID clsid{};
    IDispatch* converter = nullptr;
    // The chain stops at the first failure, so no instance is requested without a class id; a null
    // pointer counts as failure even when the call succeeds.
    const bool created =
        SUCCEEDED(CLSIDFromProgID(kConverterProgID, &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&converter))) &&
        converter;
    // Loading the component may change the floating-point exception masks the computations rely on.
    Kodrin::SetFloatingPointExceptionFlags();
    if (!created) {
        AfxMessageBox(FCText(kNoConverter).GetString(), MB_OK | MB_ICONERROR);
        return false;
    }
    bool ok = false;
    // A _com_error from the conversion, or from fetching its error text, is shown here, leaves ok
    // false and still reaches the Release below.
    try {
        const _variant_t done = DispatchCall(converter, "FclToDdf", {_variant_t(library.GetString()), _variant_t(file.GetString())});
        ok = static_cast<long>(done) != 0;
        if (!ok) {
            const _variant_t why = DispatchCall(converter, "GetErrorString");
            AfxMessageBox(static_cast<std::string>(_bstr_t(why)).c_str(), MB_OK | MB_ICONERROR);
        }
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage(), MB_OK | MB_ICONERROR);
    }
    converter->Release();
    return ok;
}
} // namespace fc_export

std::function<int(const tString&)>& tFCLibraryExportFilter::VersionAnswer()
{
    // An empty function tests false, which sends VersionValue to the main window. The static is
    // returned by reference so that a caller can assign to it.
    static std::function<int(const tString&)> answer;
    return answer;
}

tFCLibraryExportFilter::tFCLibraryExportFilter()
{
    const int last = tDCExportDlgVersions::LastSuportedOVVer();
    if (!tAppConfig::Get(kSection, kVersionValue, version_))
        version_ = tDCExportDlgVersions::VersionString(last);
    // Going from text to number and back applies the upper limit: if the last supported version
    // were 7 and the stored text meant 9, version_ would end as the text for 7.
    int v = tDCExportDlgVersions::VersionEnum(version_);
    if (v > last)
        v = last;
    version_ = tDCExportDlgVersions::VersionString(v);
}

// Stores the version even when the dialog was not used, so a value lowered by the constructor
// replaces the stored one.
tFCLibraryExportFilter::~tFCLibraryExportFilter() { tAppConfig::Put(kSection, kVersionValue, version_); }

std::unique_ptr<tFCLibraryExportFilter> tFCLibraryExportFilter::Create()
{
    return std::make_unique<tFCLibraryExportFilter>();
}

tString tFCLibraryExportFilter::FilterName(unsigned i)
{
    return i == 0 ? FCText(fc_export::kFeatureName) : i == 1 ? FCText(fc_export::kTextName) : tString();
}

tString tFCLibraryExportFilter::FilterDescription(unsigned i)
{
    return i == 0 ? FCText(fc_export::kFeatureDescription) : i == 1 ? FCText(fc_export::kTextDescription) : tString();
}

tString tFCLibraryExportFilter::CommonDialogFileFilter(unsigned i)
{
    return i == 0 ? FCText(fc_export::kFeatureFilter) : i == 1 ? FCText(fc_export::kTextFilter) : tString();
}

void tFCLibraryExportFilter::DoOptionsDlg(unsigned i, int)
{
    if (i != 0)
        return;
    // Newest first: with 5 as the last supported version, the list holds 5, 4 and 3.
    std::vector<tString> versions;
    for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= fc_export::kFirstOfferedVersion; --v)
        versions.push_back(tDCExportDlgVersions::VersionString(v));
    tDCVersionDialog dialog;
    dialog.SetChoices(version_, &versions);
    // version_ is written only on OK, so Cancel keeps the earlier choice.
    if (dialog.DoModal() == IDOK)
        dialog.SelectedVersion(version_);
}

int tFCLibraryExportFilter::GetFiles(unsigned i, tArrayOfStrings& files)
{
    files.RemoveAll();
    // An index above 1 still adds one entry, an empty name, so the returned count of 1 holds.
    files.Add(i <= 1 ? fc_export::ExportFile(ProposedFileName(i)) : tString());
    return 1;
}

tString tFCLibraryExportFilter::ProposedFileName(unsigned i)
{
    return i == 0 ? tString("Export.FCX") : i == 1 ? tString("Export.TXT") : tString();
}

tString tFCLibraryExportFilter::SafeFileName(const tString& description)
{
    std::string name(description.GetString(), static_cast<size_t>(description.GetLength()));
    for (char& c : name) {
        // The unsigned copy matters where char is signed: bytes from 0x80 up would be negative
        // there and fail the last test. Keeping them leaves multi-byte UTF-8 characters whole. For
        // example, "Road/Kerb 2.1" becomes "Road_Kerb 2_1".
        const auto u = static_cast<unsigned char>(c);
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == ' ' ||
                          c == '-' || c == '_' || u >= 0x80;
        if (!kept)
            c = '_';
    }
    if (name.empty())
        name = "Export";
    return tString(name);
}

int tFCLibraryExportFilter::ExportFile(unsigned i, tString fileName, tExportOptions*)
{
    const auto& choose = tFCExportSeams::ChooseLibrary();
    if (!choose || i > 1)
        return 0;
    // Worked out before the chooser runs, because the chooser is told whether to offer the
    // dictionary.
    const bool dictionaryEnabled = i == 0 && !version_.IsEmpty() &&
                                   fc_export::VersionValue(version_) > fc_export::kFirstDictionaryVersion;
    tString library;
    bool dictionary = false;
    if (!choose(dictionaryEnabled, library, dictionary))
        return 0;
    const tString description = tFCLibraryReader::ReadLibraryDescription(library);
    int kind = 0;
    bool written = false;
    if (i == 1) {
        // The name passed in is replaced for the code list: a library described as "Kerbs"
        // proposes Kerbs.TXT in the Export folder. An empty description gives "Export".
        fileName = fc_export::ExportFile(SafeFileName(description) + ".TXT");
        tFCListExporter exporter(fileName, library, 1);
        written = exporter.Run();
        kind = fc_export::kUploadCodeList;
    } else if (dictionaryEnabled && dictionary) {
        // The branch tests dictionaryEnabled again, so a chooser that sets its flag without being
        // offered the dictionary still yields a feature file. The extension changes first because
        // the converter, the upload and the delete share this name.
        tOSFile::NewExtension(fileName, "DDF");
        written = fc_export::ConvertToDictionary(library, fileName);
        kind = fc_export::kUploadDictionary;
    } else {
        tFCListExporter exporter(fileName, library, 0);
        written = exporter.Run();
        kind = fc_export::kUploadFeatureFile;
    }
    if (!written)
        return 0;
    tDravel device;
    const int sent = device.Upload(kind, description, fileName);
    // Runs whatever Upload returned; the outcome is already held in sent.
    tOSFile::Delete(fileName);
    return sent ? 1 : 0;
}

void InstallFeatureLibraryExport()
{
    // A row a test has scripted before the subsystem was made stays as scripted; without the
    // library chooser there is nothing to export from.
    auto& row = tCADSeams::Current().exportRow[3];
    if (!row)
        row = []() -> std::unique_ptr<tFileFilter> {
            // Looked up each time the factory runs, not when it is installed, so a chooser set
            // later still counts.
            if (!tFCExportSeams::ChooseLibrary())
                return nullptr;
            return tFCLibraryExportFilter::Create();
        };
}
