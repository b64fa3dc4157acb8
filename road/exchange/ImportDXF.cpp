// The DXF import filter, its configuration dialog and the reader's target over a display model.
#include "road/exchange/ImportDXF.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/QuadTree.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

enum : unsigned {
    txCaption = 20548, txDescription = 23048, txFilter = 23049, txFormCaption = 23365, txFileUnits = 23360,
    txOK = 23361, txCancel = 23362, txTolerance = 23363, txCompress = 23364, txMetres = 20236, txFeet = 20237,
    txUSFeet = 20238, txNoPlan = 57752, txBadTolerance = 57753
};

const TImportFilterRegistration importDXFRegistration("TImportDXF", [] { return std::unique_ptr<TImportBase>(new TImportDXF); });

std::string FileBaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

TDXFImportSettings& DXFImportSettings()
{
    static TDXFImportSettings s;
    return s;
}

// ---- target over a display model ----------------------------------------------------------------

TDQMDXFTarget::TDQMDXFTarget(TDQM& model) : model_(model), polylines_(PolylinePlugin(model)) {}

TDQMDXFTarget::~TDQMDXFTarget() = default;

int TDQMDXFTarget::LayerCount() { return model_.FLayerManager ? model_.FLayerManager->LayerCount() : 0; }

bool TDQMDXFTarget::HasLayer(const std::string& name)
{
    return model_.FLayerManager && model_.FLayerManager->IndexOfLayer(name) > 0;
}

bool TDQMDXFTarget::IsReservedLayerName(const std::string& name)
{
    return model_.FLayerManager && model_.FLayerManager->IsReservedLayerName(name);
}

int TDQMDXFTarget::FindOrAddLayer(const std::string& name)
{
    TLayerManager* layers = model_.FLayerManager.get();
    if (!layers)
        return 0;
    int index = layers->IndexOfLayer(name);
    if (index > 0)
        return index;
    if (layers->AddLayer(name) != 0)
        return 0;
    madeLayers_.push_back(name);
    layers->ShowLayer(name, false);
    index = layers->IndexOfLayer(name);
    return index > 0 ? index : 0;
}

void TDQMDXFTarget::SelectLayer(int layer)
{
    current_ = layer;
    if (layer > 0 && model_.FLayerManager)
        model_.FLayerManager->SetCurrentLayerIndex(layer, true);
}

int TDQMDXFTarget::DefaultLineStyle() { return GetDefaultLineStyle(); }
int TDQMDXFTarget::SymbolOnePointStyle() { return GetSymbolOnePointStyle(); }

int TDQMDXFTarget::DefaultLineColour()
{
    TLineStyleRec r{};
    GetLineStyle(GetDefaultLineStyle(), r);
    return r.Colour;
}

int TDQMDXFTarget::DefaultPointColour()
{
    TPointStyleRec r{};
    GetPointStyle(GetSymbolOnePointStyle(), r);
    return r.Colour;
}

int TDQMDXFTarget::LineStyleForColour(int colour)
{
    TLineStyleRec r{};
    GetLineStyle(GetDefaultLineStyle(), r);
    r.Colour = static_cast<std::uint8_t>(colour);
    SetCurrentLineAttributes(StyleBytes(r));
    return FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
}

int TDQMDXFTarget::PointStyleForColour(int colour)
{
    TPointStyleRec r{};
    GetPointStyle(GetSymbolOnePointStyle(), r);
    r.Colour = static_cast<std::uint8_t>(colour);
    SetCurrentPointAttributes(StyleBytes(r));
    return FindOrAddPointStyle() ? GetCurrentPointStyle() : GetSymbolOnePointStyle();
}

std::int32_t TDQMDXFTarget::AddPoint(double x, double y, double z, int pointStyle, const std::string& name)
{
    TEntityManager* store = model_.FEntityManager.get();
    if (!store || current_ <= 0)
        return -1;
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Id = 0;
    p.PointClass = 7;
    p.Coords[0] = x;
    p.Coords[1] = y;
    p.Coords[2] = z;
    const std::size_t n = std::min<std::size_t>(name.size(), sizeof p.Name);
    std::memcpy(p.Name, name.data(), n);
    p.NameLength = static_cast<std::uint8_t>(n);
    SetCurrentPointStyle(pointStyle);
    const std::int32_t before = store->LivePointCount();
    std::int32_t out = 0;
    if (store->AddEntity(ekPoint, &p, out) != arStored)
        return -1;
    // A point the store already held is no point of this load.
    const std::int32_t id = p.Id;  // the records are packed
    if (store->LivePointCount() > before)
        stored_.emplace_back(ekPoint, id);
    return id;
}

bool TDQMDXFTarget::AddLine(std::int32_t first, std::int32_t second, int lineStyle)
{
    TEntityManager* store = model_.FEntityManager.get();
    if (!store || current_ <= 0)
        return false;
    TLineRecord l{};
    l.Point1 = first;
    l.Point2 = second;
    SetCurrentLineStyle(lineStyle);
    std::int32_t out = 0;
    const std::int32_t before = store->Count(ekLine);
    if (store->AddEntity(ekLine, &l, out) != arStored)
        return false;
    const std::int32_t id = l.OwnId;
    if (store->Count(ekLine) > before)
        stored_.emplace_back(ekLine, id);
    if (polyline_)
        polyline_->AddMember(ekLine, &l);
    return true;
}

bool TDQMDXFTarget::AddArc(std::int32_t first, std::int32_t second, std::int32_t centre, bool clockwise, int lineStyle)
{
    TEntityManager* store = model_.FEntityManager.get();
    if (!store || current_ <= 0)
        return false;
    TArcRecord a{};
    a.Point1 = first;
    a.Point2 = second;
    a.Centre = centre;
    a.Sense = clockwise ? 1 : 0;
    SetCurrentLineStyle(lineStyle);
    std::int32_t out = 0;
    const std::int32_t before = store->Count(ekArc);
    if (store->AddEntity(ekArc, &a, out) != arStored)
        return false;
    const std::int32_t id = a.OwnId;
    if (store->Count(ekArc) > before)
        stored_.emplace_back(ekArc, id);
    if (polyline_)
        polyline_->AddMember(ekArc, &a);
    return true;
}

void TDQMDXFTarget::AddText(const std::string& text, double x, double y, int alignment, double bearing, int colour,
                            double height, int styleSet, const std::string& font, double dx, double dy)
{
    TEntityManager* store = model_.FEntityManager.get();
    if (!store || current_ <= 0 || text.empty())
        return;
    TTextRecord t;
    store->GetCurrentTextRecord(t);
    t.OwnId = 0;
    t.Position[0] = x;
    t.Position[1] = y;
    t.Justification = static_cast<std::int16_t>(alignment);
    t.Angle = bearing;
    t.Colour = static_cast<std::uint8_t>(colour);
    // The program's font table is the font manager: one entry per name and style set.
    t.Font = RegisterFont(font, static_cast<std::uint8_t>(styleSet & 7));
    t.HeightUnit = 0;
    t.HeightValue = height;
    t.OffsetX = static_cast<float>(dx);
    t.OffsetY = static_cast<float>(dy);
    t.LongText = 0;
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof t.Text);
    std::memset(t.Text, 0, sizeof t.Text);
    std::memcpy(t.Text, text.data(), n);
    t.TextLength = static_cast<std::uint8_t>(n);
    std::int32_t out = 0;
    const std::int32_t before = store->Count(ekText);
    if (store->AddEntity(ekText, &t, out) == arStored && store->Count(ekText) > before) {
        const std::int32_t id = t.OwnId;
        stored_.emplace_back(ekText, id);
    }
}

void TDQMDXFTarget::BeginPolyline()
{
    polyline_.reset();
    if (polylines_)
        polyline_ = std::make_unique<TDQMPolylineEntity>(model_.FEntityManager.get());
}

void TDQMDXFTarget::EndPolyline()
{
    // A polyline of one segment stays a plain line or arc.
    std::unique_ptr<TDQMPolylineEntity> polyline = std::move(polyline_);
    if (!polyline || polyline->MemberCount() <= 1)
        return;
    if (const std::int32_t id = AddPolylineEntity(model_, std::move(polyline)))
        stored_.emplace_back(polylines_->Kind(), id);
}

void TDQMDXFTarget::HeaderExtents(double minX, double minY, double maxX, double maxY)
{
    if (model_.FQuadTree && !model_.FQuadTree->ExtentSet())
        model_.FQuadTree->SetExtent(minX, minY, maxX, maxY);
}

void TDQMDXFTarget::BeginLoad()
{
    stored_.clear();
    madeLayers_.clear();
}

void TDQMDXFTarget::AbandonLoad()
{
    polyline_.reset();
    TEntityManager* store = model_.FEntityManager.get();
    // The polylines before the lines and arcs they group.
    if (store && polylines_)
        for (auto it = stored_.rbegin(); it != stored_.rend(); ++it)
            if (it->first == polylines_->Kind() && store->IsLive(it->first, it->second))
                polylines_->DeleteEntity(it->second);
    if (store) {
        // Texts, arcs and lines before the points they are drawn through.
        for (int kind : {static_cast<int>(ekText), static_cast<int>(ekArc), static_cast<int>(ekLine), static_cast<int>(ekPoint)})
            for (auto it = stored_.rbegin(); it != stored_.rend(); ++it) {
                if (it->first != kind || !store->IsLive(kind, it->second))
                    continue;
                TEntityBuffer b;
                store->GetEntity(kind, it->second, b.Bytes);
                store->SetCurrentRecord(kind, b.Bytes);
                store->DeleteCurrent(kind);
            }
    }
    if (model_.FLayerManager)
        for (auto it = madeLayers_.rbegin(); it != madeLayers_.rend(); ++it)
            model_.FLayerManager->DeleteLayer(*it);
    stored_.clear();
    madeLayers_.clear();
}

void TDQMDXFTarget::ShowError(const std::string& text) { DQMShowError(text); }
void TDQMDXFTarget::ShowWarning(const std::string& text) { MessageDlg(text, mtWarning, mbOK, 0); }
void TDQMDXFTarget::ShowInfo(const std::string& text) { DQMShowInfo(text); }

void TDQMDXFTarget::MessageLine(const std::string& text)
{
    if (text.empty())
        ClearMessageText();
    else
        SetMessageText(text);
}

bool ImportDXFLinework(TDQM& model, const std::string& fileName, const std::string& importName, int fileUnits)
{
    TDQMDXFTarget target(model);
    // New entities go to the default layer until the drawing's layers are chosen.
    if (model.FLayerManager)
        model.FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    // Every kind of entity is shown again, whatever an editor narrowed the mask to.
    if (TDQMModelConfiguration* c = model.Configuration())
        c->PickFilter = DefaultPickFilter;
    vdxf::TDXFReader reader(target);
    vdxf::loaddescription d;
    d.FileName = fileName;
    d.Tolerance = DXFImportSettings().CompressionTolerance;
    d.Units = fileUnits;
    reader.SetLayerPrefix(importName);
    const bool ok = reader.LoadDXF(d);
    reader.SetLayerPrefix(std::string());
    if (ok && model.FQuadTree && model.FEntityManager) {
        const TEntityManager& s = *model.FEntityManager;
        if (s.SlotMinimum(0) <= s.SlotMaximum(0) && s.SlotMinimum(1) <= s.SlotMaximum(1))
            model.FQuadTree->EnsureExtent(s.SlotMinimum(0), s.SlotMinimum(1), s.SlotMaximum(0), s.SlotMaximum(1));
    }
    return ok;
}

bool ImportDXFLinework(const std::string& fileName, const std::string& importName, int fileUnits)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan) {
        DQMShowError(LoadLangString(txNoPlan));
        return false;
    }
    return ImportDXFLinework(*plan, fileName, importName, fileUnits);
}

// ---- the filter ---------------------------------------------------------------------------------

TImportDXF::TImportDXF() { DXFImportSettings().DXFFileUnits = GetDistanceUnits(); }

void TImportDXF::GetCaption(std::string& caption) { caption = LoadLangString(txCaption); }
void TImportDXF::GetDescription(std::string& description) { description = LoadLangString(txDescription); }

bool TImportDXF::Execute(std::string& folder)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = LoadLangString(txFilter);
    dialog.DefaultExt = "dxf";
    dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    dialog.InitialDir = folder.empty() ? GetDataFilesDir() : folder;
    if (!dialog.Execute())
        return false;
    const TCursor saved = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    bool ok = false;
    try {
        ok = ImportDXFLinework(dialog.FileName, FileBaseName(dialog.FileName), DXFImportSettings().DXFFileUnits);
    } catch (...) {
        Screen()->Cursor = saved;
        throw;
    }
    Screen()->Cursor = saved;
    if (!ok)
        return false;
    folder = FolderOf(dialog.FileName);
    ImportedFiles.push_back(dialog.FileName);
    return true;
}

void TImportDXF::Configure() { ConfigureDXFImport(); }

void ConfigureDXFImport()
{
    TDXFConfigurationForm form(nullptr);
    if (form.ShowModal() != mrOk)
        return;
    double metres = 0;
    DXFImportSettings().CompressionTolerance = form.chkCompressPolylines->Checked() && form.Tolerance(metres) ? metres : 0;
    DXFImportSettings().DXFFileUnits = form.Units;
}

// ---- configuration dialog -----------------------------------------------------------------------

TDXFConfigurationForm::TDXFConfigurationForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("DXFConfigurationForm");
    SetCaption(LoadLangString(txFormCaption));
    BorderStyle = bsDialog;
    SetClientWidth(300);
    SetClientHeight(170);
    lblFileUnits = MakeControl<TLabel>(this, this, "lblFileUnits", 8, 12, 100, 16, LoadLangString(txFileUnits));
    cmbDistanceUnits = MakeControl<TComboBox>(this, this, "cmbDistanceUnits", 120, 8, 170, 22);
    cmbDistanceUnits->Style = csDropDownList;
    GroupBox1 = MakeControl<TGroupBox>(this, this, "GroupBox1", 8, 40, 284, 80);
    chkCompressPolylines =
        MakeControl<TCheckBox>(this, GroupBox1, "chkCompressPolylines", 8, 18, 200, 20, LoadLangString(txCompress));
    chkCompressPolylines->OnClick = [this](TObject*) { chkCompressPolylinesClick(); };
    lblCompressionTolerance = MakeControl<TLabel>(this, GroupBox1, "lblCompressionTolerance", 8, 48, 160, 16,
                                                  LoadLangString(txTolerance));
    edtCompressionTolerance = MakeControl<TEdit>(this, GroupBox1, "edtCompressionTolerance", 180, 44, 90, 22);
    Button1 = MakeControl<TButton>(this, this, "Button1", 130, 134, 75, 25, LoadLangString(txOK));
    Button1->Default = true;
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = MakeControl<TButton>(this, this, "Button2", 215, 134, 75, 25, LoadLangString(txCancel));
    Button2->Cancel = true;
    Button2->ModalResult = mrCancel;
    // The tolerance in the program's distance unit; ticked when there is one.
    const double tolerance = DXFImportSettings().CompressionTolerance;
    const double factor = static_cast<double>(CurrentDistanceFactor());
    edtCompressionTolerance->SetText(FloatToStrFixedDot(3, tolerance / (factor > 0 ? factor : 1)));
    chkCompressPolylines->SetChecked(tolerance > 0);
    edtCompressionTolerance->SetEnabled(tolerance > 0);
    Units = GetDistanceUnits();
    OnShow = [this](TObject*) { FormShow(); };
}

void TDXFConfigurationForm::FormShow()
{
    cmbDistanceUnits->Items.Clear();
    cmbDistanceUnits->Items.Add(LoadLangString(txMetres));
    cmbDistanceUnits->Items.Add(LoadLangString(txFeet));
    cmbDistanceUnits->Items.Add(LoadLangString(txUSFeet));
    cmbDistanceUnits->SetItemIndex(Units == 1 ? 0 : Units == 0 ? 1 : Units == 7 ? 2 : -1);
    std::string label = LoadLangString(txTolerance);
    std::string unit = DistanceUnitSuffix();
    unit.erase(0, unit.find_first_not_of(' '));
    unit.erase(unit.find_last_not_of(' ') + 1);
    const std::size_t at = label.find("%s");
    if (at != std::string::npos)
        label.replace(at, 2, unit);
    lblCompressionTolerance->SetCaption(label);
}

void TDXFConfigurationForm::chkCompressPolylinesClick()
{
    edtCompressionTolerance->SetEnabled(chkCompressPolylines->Checked());
}

bool TDXFConfigurationForm::Tolerance(double& metres) const
{
    const std::string text = edtCompressionTolerance->Text();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || !end || *end != 0 || !std::isfinite(v) || v < -1e300 || v > 1e300)
        return false;
    const double factor = static_cast<double>(CurrentDistanceFactor());
    metres = v * (factor > 0 ? factor : 1);
    return true;
}

void TDXFConfigurationForm::Button1Click()
{
    double metres = 0;
    if (!Tolerance(metres)) {
        MessageDlg(LoadLangString(txBadTolerance), mtError, mbOK, 0);
        SetActiveControl(edtCompressionTolerance);
        return;
    }
    static const int units[3] = {1, 0, 7};
    const int i = cmbDistanceUnits->ItemIndex();
    if (i >= 0 && i < 3)
        Units = units[i];
    SetModalResult(mrOk);
}
