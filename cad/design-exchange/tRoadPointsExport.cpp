/*
 * Lets the user choose survey points, writes them to the points file in the exchange folder and
 * asks the road link program to execute on the project. The dialog turns the chosen source into a
 * tLinkPointIterator, hands it to the writer, and contacts the link after the file is in place. A
 * failed write or a refusal keeps the dialog open; a missing link program does not. After a run
 * that counts as sent, the newest set's name and the chosen set are saved, and ChooseOfferedSet
 * uses both the next time.
 */
#include "cad/design-exchange/tRoadPointsExport.h"

#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/design-exchange/tSurfaceExchange.h"
#include "framework/app/tInterfaceLoader.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"

#include <cstdio>
#include <locale.h>
#include <unistd.h>

namespace {

constexpr unsigned kReachingRoadLink = 57170;
constexpr unsigned kRoadLinkMissing = 109;
constexpr unsigned kRoadLinkRefused = 181;
constexpr unsigned kNoPoints = 202;
constexpr unsigned kNoFolder = 203;
constexpr unsigned kNotWritten = 204;

void Tell(unsigned text) { AfxMessageBox(LoadStr(text), MB_OK); }

} // namespace

// ---- the file

std::function<bool()>& tRoadPointsWriter::WriteFault()
{
    // Empty unless a test assigns it, and an empty function tests false, so the write loop then
    // skips it.
    static std::function<bool()> fault;
    return fault;
}

tString tRoadPointsWriter::PointsFile() { return tOSFile::Join(LinkExchangeFolder(), "ROADPTS"); }

int tRoadPointsWriter::WritePointsFile()
{
    // The iterator counted its plan points while it was constructed, so an empty source is refused
    // before any file is touched.
    if (!points_ || !points_->HasPlanPoints()) {
        Tell(kNoPoints);
        return 0;
    }
    const tString folder = LinkExchangeFolder();
    // Existence is tested again after Create, so the folder itself decides, not what Create
    // returned.
    if (folder.IsEmpty() || (!tOSDirectory::Exists(folder) && (tOSDirectory::Create(folder), !tOSDirectory::Exists(folder)))) {
        Tell(kNoFolder);
        return 0;
    }
    // Written beside its name and renamed into place once whole: a failed write keeps the earlier
    // file the road link program reads.
    const std::string target = PointsFile().str();
    std::string temporary = target + ".XXXXXX";
    // The temporary file lies in the target's folder, which keeps the later rename within one file
    // system, where it replaces the target in one step.
    const int fd = ::mkstemp(temporary.data());
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        // fdopen can fail after mkstemp has made the file; descriptor and file are then both still
        // ours to remove.
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        Tell(kNotWritten);
        return 0;
    }
    // Numbers need a decimal point whatever the user's locale: a decimal comma would turn 12.5
    // into two fields of a comma-separated line. uselocale changes the calling thread alone, and
    // the former locale is put back after the loop.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    locale_t previous = c ? uselocale(c) : nullptr;
    bool ok = true;
    points_->Rewind();
    tLinkPoint p;
    tString name;
    // Points without elevation are written too. North 100.5, east 200.25, elevation 12 and name A1
    // give "100.500000,200.250000,1.200000e+01,A1"; the exponent form keeps a missing elevation of
    // 1e308 short.
    while (ok && points_->NextPlanPoint(p, name))
        ok = !(WriteFault() && WriteFault()()) &&
             std::fprintf(file, "%lf,%lf,%le,%s\n", p.north, p.east, p.elevation, name.GetString()) > 0;
    if (c) {
        uselocale(previous);
        freelocale(c);
    }
    // Buffered lines may fail only now, when the disk is full, so the flush and sync results count
    // as well. ok stands last so that these calls run even after a failed line.
    ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && ok;
    // Closed in either case, before the rename or the removal.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        Tell(kNotWritten);
        return 0;
    }
    return 1;
}

// ---- the dialog

void ChooseOfferedSet(tDialog& dialog, CComboBox& sets, CWnd& latest)
{
    if (sets.GetCount() == 0)
        return;
    // The newest set wins unless the saved name in latest still equals it. If latest holds "B" and
    // "B" is still the newest, the list's saved choice is restored, say "A"; once "C" is saved the
    // names differ and "C" is offered.
    tString name = tSelectionSet::GetLatestSelectionSet();
    if (std::string(name.GetString()) == std::string(latest.GetWindowTextString().GetString()) &&
        dialog.RestoreSetting(sets, stProject))
        name = tString(sets.GetWindowTextString().GetString());
    // A name not in the list gives -1, which leaves the list without a selection.
    sets.SetCurSel(sets.FindStringExact(-1, name.GetString()));
}

BEGIN_MESSAGE_MAP(tRoadPointsDialog, tDialog)
    ON_BN_CLICKED(tRoadPointsDialog::kCurrentSelection, OnSourceChoiceClicked)
    ON_BN_CLICKED(tRoadPointsDialog::kStoredSet, OnSourceChoiceClicked)
    ON_BN_CLICKED(tRoadPointsDialog::kAllPoints, OnSourceChoiceClicked)
END_MESSAGE_MAP()

tRoadPointsDialog::tRoadPointsDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tRoadPointsDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCurrentSelection, current_);
    DDX_Control(pDX, kStoredSet, stored_);
    DDX_Control(pDX, kSets, sets_);
    DDX_Control(pDX, kAllPoints, all_);
    DDX_String(pDX, kLatestSet, latest_);
    DDX_CBString(pDX, kSets, setName_);
    // The radio group counts from 0: the current selection is 0, all points 1 and a stored set 2,
    // as SendPoints reads it.
    DDX_Radio(pDX, kCurrentSelection, source_);
}

BOOL tRoadPointsDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    DDU_BuildSelectionSetList(sets_, 0);
    CWnd* latest = GetDlgItem(kLatestSet);
    // Must come before ChooseOfferedSet, which compares this restored text with the newest set.
    if (latest)
        RestoreSetting(*latest, stProject);
    KodrinClient* client = LinkClient();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (selection && selection->GetSize() > 0) {
        source_ = 0;
    } else {
        source_ = 1;
        current_.EnableWindow(FALSE);
    }
    if (sets_.GetCount() == 0) {
        stored_.EnableWindow(FALSE);
        sets_.EnableWindow(FALSE);
    } else if (latest) {
        ChooseOfferedSet(*this, sets_, *latest);
    }
    if (latest)
        latest_ = tString(latest->GetWindowTextString().GetString());
    // The members take over what the controls now show; without this, UpdateData(FALSE) would
    // write their old values over the restored ones.
    setName_ = tString(sets_.GetWindowTextString().GetString());
    UpdateData(FALSE);
    // Runs after UpdateData, because it reads the radio button that call has just set.
    OnSourceChoiceClicked();
    return TRUE;
}

void tRoadPointsDialog::OnSourceChoiceClicked() { sets_.EnableWindow(stored_.GetCheck() ? TRUE : FALSE); }

void tRoadPointsDialog::OnOK()
{
    win::beginWaitCursor();
    UpdateData(TRUE);
    const int sent = SendPoints();
    if (sent) {
        latest_ = tSelectionSet::GetLatestSelectionSet();
        if (CWnd* latest = GetDlgItem(kLatestSet)) {
            latest->SetWindowText(latest_.GetString());
            SaveSetting(*latest, stProject);
        }
        SaveSetting(sets_, stProject);
    }
    win::endWaitCursor();
    if (sent)
        EndDialog(IDOK);
}

int tRoadPointsDialog::SendPoints()
{
    KodrinClient* client = LinkClient();
    const tString project = client ? client->ProjectDirectory() : tString();
    const long set = source_ == 2 && !setName_.IsEmpty() ? tSelectionSet::ID(setName_) : 0;
    {
        // The block ends the iterator, and with it its recordsets, before the road link program is
        // reached.
        tLinkPointIterator points(static_cast<std::int32_t>(set), source_ == 1, 0);
        if (!tRoadPointsWriter(&points).WritePointsFile())
            return 0;
    }
    Kodrin::StatusBarMessage(tString(LoadStr(kReachingRoadLink)));
    IDispatch* link = tPellamInterface::Global().Interface();
    Kodrin::ResetStatusBarMessage();
    if (!link) {
        Tell(kRoadLinkMissing);
        // The points file is already in place, so the dialog may close and its choices are
        // remembered even though no program was reached.
        return 1;
    }
    if (!IOlePellam::Execute(link, project.str())) {
        Tell(kRoadLinkRefused);
        return 0;
    }
    return 1;
}
