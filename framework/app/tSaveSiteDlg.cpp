// Saving a coordinate system as a site.
#include "framework/app/tSaveSiteDlg.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "framework/app/DesktopResources.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <filesystem>
#include <system_error>

namespace {

// Both DISPIDs are passed to Invoke directly, with no GetIDsOfNames lookup, so they must agree
// with the component's own numbering.
constexpr DISPID kVornaResourceDirectory = 1;
constexpr DISPID kVornaLoadFile = 4;

// Arguments are positional and IDispatch takes them last first, which matters once a call has more
// than one. No EXCEPINFO is asked for, so a failure is known by its HRESULT alone.
HRESULT ssInvoke(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result)
{
    DISPPARAMS params{args, nullptr, count, 0};
    return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

} // namespace

// The parameters are copied, so the dialog does not depend on how long the caller's object lives.
tSaveSiteDlg::tSaveSiteDlg(const tTolvarGeoParameters& parameters, CWnd* parent)
    : tDialog(IDD_DESKTOP_SAVESITE, parent), m_parameters(std::make_unique<tTolvarGeoParameters>(parameters))
{
    m_name = parameters.SiteName();
    if (m_name.IsEmpty()) m_name = parameters.ZoneName();
}

// Defined here because the header only forward-declares tTolvarGeoParameters, and unique_ptr needs
// the complete type to delete it.
tSaveSiteDlg::~tSaveSiteDlg() = default;

int tSaveSiteDlg::CanSaveAsSite(const tTolvarGeoParameters& p, const tTransformationParameters& transformation)
{
    // A valid transformation rules the system out before its projection is looked at.
    if (transformation.IsValid()) return 0;
    const auto id = p.ProjectionID();
    if (id <= 0 || id == 20 || id > tTolvarGeoParameters::kMaxProjectionID) return 0;
    // Projection 21 is refused when both central coordinates are exactly 0.0, the state of a plane
    // nobody has set. Latitude 0.0 with longitude 9.0 goes on to the block test.
    if (id == 21 && p.ProjectionCentralLatitude() == 0.0 && p.ProjectionCentralLongitude() == 0.0) return 0;
    COleVariant block;
    // The block is really built and then dropped. Save asks for it with the same arguments, so the
    // two must be changed together.
    return p.GetCSIB(block, 1, 0) ? 1 : 0;
}

// Gives an empty path when there is no component or it does not return its folder as a string.
// Save then answers that the database cannot be found.
tString tSaveSiteDlg::DefaultDatabaseFile()
{
    IDispatch* vorna = KodrinClient::TheVornaInterface();
    if (!vorna) return tString();
    _variant_t folder;
    // The type is tested before bstrVal is read, since that union member means something only for
    // VT_BSTR.
    if (FAILED(ssInvoke(vorna, kVornaResourceDirectory, DISPATCH_PROPERTYGET, nullptr, 0, &folder)) || folder.vt != VT_BSTR)
        return tString();
    return tOSFile::Join(tString(BstrToUtf8(folder.bstrVal).c_str()), "current.csd");
}

INT_PTR tSaveSiteDlg::DoModal()
{
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tSaveSiteDlg::OnInitDialog()
{
    // A path given through DatabaseFile before the dialog opens wins; the component is asked only
    // when none was given.
    if (m_database.IsEmpty()) m_database = DefaultDatabaseFile();
    SetDlgItemText(IDC_DESKTOP_SAVESITE_SYSTEM,
                   m_parameters->CoordinateSystemName().IsEmpty() ? m_parameters->ZoneName()
                                                                  : tString(m_parameters->CoordinateSystemName() + " / " +
                                                                            m_parameters->ZoneName().str()));
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_DESKTOP_SAVESITE_NAME))) edit->SetLimitText(63);
    return tDialog::OnInitDialog();
}

void tSaveSiteDlg::DoDataExchange(CDataExchange* pDX)
{
    // The exchange works on a copy, so m_name changes only after the text has passed the check.
    // Typing "  North " yields "North", while blanks and tabs alone bring the warning.
    CString text = m_name;
    DDX_Text(pDX, IDC_DESKTOP_SAVESITE_NAME, text);
    if (!pDX->m_bSaveAndValidate) return;
    text.Trim(" \t");
    if (text.IsEmpty()) {
        AfxMessageBox("Enter a name for the site.", MB_OK | MB_ICONEXCLAMATION);
        // In MFC, Fail leaves by an exception, so the assignment below is not reached with an
        // empty name.
        pDX->Fail();
    }
    m_name = tString(text);
}

void tSaveSiteDlg::OnOK()
{
    // UpdateData runs DoDataExchange, so m_name holds the trimmed name before Save uses it. When
    // Save returns a message, the dialog stays open and the user can try another name.
    if (!UpdateData(TRUE)) return;
    const tString error = Save(m_name);
    if (!error.IsEmpty()) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_DESKTOP_SAVESITE_NAME)) GotoDlgCtrl(edit);
        return;
    }
    EndDialog(IDOK);
}

// Adds the site to a database loaded in memory and touches the file on disk only at the final
// rename. A failure before that leaves the existing database in place.
tString tSaveSiteDlg::Save(const tString& name)
{
    if (m_database.IsEmpty() || !tOSFile::Exists(m_database))
        return "The coordinate system database cannot be found.";
    COleVariant block;
    if (!m_parameters->GetCSIB(block, 1, 0)) return "This coordinate system cannot be saved as a site.";

    _com_ptr_t<csdb::ICsdCsib> parser;
    _com_ptr_t<csdb::ICsdRecord> site;
    if (FAILED(parser.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")) || !parser ||
        FAILED(parser->Parse(block, &site)) || !site)
        return "This coordinate system cannot be saved as a site.";
    // Serves only as a test that the parsed record is a site; the name and the Add call go through
    // the record pointer.
    _com_ptr_t<csdb::ICsdSite> isSite;
    if (FAILED(site->QueryInterface(csdb::ICsdSite::iid, reinterpret_cast<void**>(&isSite))) || !isSite)
        return "This coordinate system cannot be saved as a site.";
    // Set before Add, so that a name clash is judged on the user's name and not on the one in the
    // block.
    if (FAILED(site->put_Name(_bstr_t(name.GetString()))))
        return "The site cannot take that name.";

    const _bstr_t path(m_database.GetString());
    _com_ptr_t<csdb::ICsdFileReader> reader;
    _com_ptr_t<csdb::ICsdDatabase> database;
    if (FAILED(reader.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase")) || !reader ||
        FAILED(reader->Read(path, &database)) || !database)
        return "The coordinate system database cannot be read.";
    _com_ptr_t<csdb::ICsdDatabaseAdd> adder;
    if (FAILED(database->QueryInterface(csdb::ICsdDatabaseAdd::iid, reinterpret_cast<void**>(&adder))) || !adder)
        return "The coordinate system database cannot be changed.";
    const HRESULT added = adder->Add(site);
    // The known clashes are picked out before the general FAILED test, which would otherwise
    // swallow them into one vague message.
    if (added == csdb::CSD_E_SITE_EXISTS) return "A different site of that name exists already.";
    if (added == csdb::CSD_E_ZONE_EXISTS || added == csdb::CSD_E_DATUM_EXISTS || added == csdb::CSD_E_GEOID_EXISTS ||
        added == csdb::CSD_E_ELLIPSOID_EXISTS)
        return "The database holds a different zone, datum, ellipsoid or geoid under a name this system uses.";
    if (FAILED(added)) return "The site cannot be added to the coordinate system database.";

    // Written beside the database, then renamed over it.
    const std::string target = m_database.GetString();
    // "current.csd" is written as "current.csd.new" in the same folder, which keeps the rename on
    // one volume.
    const std::string temporary = target + ".new";
    _com_ptr_t<csdb::ICsdFileWriter> writer;
    if (FAILED(writer.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase")) || !writer ||
        FAILED(writer->Write(_bstr_t(temporary.c_str()), database))) {
        // The error_code overload does not throw when the partial file is missing or locked.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "The coordinate system database cannot be written.";
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "The coordinate system database cannot be written.";
    }
    // The component works on its own copy of the file: it loads it again.
    if (IDispatch* vorna = KodrinClient::TheVornaInterface()) {
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        arg.bstrVal = BstrFromUtf8(target);
        _variant_t ignored;
        // The outcome is not looked at: the site is on disk by now, so Save reports success even
        // if the reload fails. VariantClear then frees the string that arg owns.
        ssInvoke(vorna, kVornaLoadFile, DISPATCH_METHOD, &arg, 1, &ignored);
        VariantClear(&arg);
    }
    return tString();
}
