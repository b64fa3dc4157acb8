/*
 * Turns batches of grouped features into one design file, or one per name, built in a working file
 * that Close places on its target. The base class calls WriteGroups when a batch fills up and
 * again from Finish. WriteGroups opens the file on first need, and Open copies the seed, fixes
 * scale and origin and writes a tag set for each schema class. A set design_ means that a file is
 * open, and counter_ carries the element numbers on from one batch to the next. Errors met while
 * writing go through Fail, which drops the working file.
 */
#include "cad/gis-writers/tGISDGNWriter.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tDXFSectionFile.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cmath>
#include <cstdio>

tGISDGNWriterSettings::~tGISDGNWriterSettings() = default;

namespace {

// A tGISDGNWriterSettings** does not convert to the tGISCoordinateFormatter** that the base
// constructor takes, so the pointer is moved into a holder of the base type. The caller's holder
// is cleared here and this one by the base constructor, which leaves the writer as the owner.
tGISCoordinateFormatter** DGNFormatterHolder(tGISDGNWriterSettings** settings)
{
    // The holder must outlive the call because its address is returned. Being thread_local, it is
    // not shared by writers built on different threads; the next call on the same thread
    // overwrites it.
    thread_local tGISCoordinateFormatter* held = nullptr;
    held = settings ? *settings : nullptr;
    if (settings)
        *settings = nullptr;
    return &held;
}

}  // namespace

tGISDGNWriter::tGISDGNWriter(const tString& folder, tGISDGNWriterSettings** settings, const tGISFeatureSchema* schema)
    : tGISFormatWriter(folder, "", DGNFormatterHolder(settings), schema)
{
    writeEmptyFeatures_ = 0;
    progressOn_ = 1;
    WriteAllAtFinish();
}

// An export that never reached Close loses its working file here. After a completed Close output_
// is null, so the placed file is left alone.
tGISDGNWriter::~tGISDGNWriter() { Discard(); }

tArrayOfStrings tGISDGNWriter::OutputFileNames(const tArrayOfStrings& names)
{
    tArrayOfStrings paths;
    for (int i = 0; i < names.GetSize(); ++i) {
        paths.Add(tOSFile::Join(OutputFolder(), tOSFile::GetName(names[i]) + ".dgn"));
        // Without onePerName the first name alone counts: three names give one path, an empty list
        // gives none.
        if (!DGNSettings().onePerName)
            break;
    }
    return paths;
}

void tGISDGNWriter::Discard()
{
    // design_ was built on *output_, so it has to go before the file it writes to. The working
    // file is discarded only after it is closed, and only while output_ is held.
    design_.reset();
    if (output_) {
        output_->Close();
        output_.reset();
        working_.Discard();
    }
}

tOptionalString tGISDGNWriter::Fail(const tOptionalString& result)
{
    Discard();
    return result;
}

tOptionalString tGISDGNWriter::Open()
{
    tGISDGNWriterSettings& settings = DGNSettings();
    const bool three = settings.Settings().WriteHeights != 0;
    const tString name = tOSFile::GetName(settings.onePerName ? Name() : FirstName());
    target_ = tOSFile::Join(OutputFolder(), name + ".dgn");
    if (!working_.Create(target_))
        return tOptionalString(GISOpenMessage(target_));
    output_ = std::make_unique<tBufferedFile>();
    if (!output_->Open(working_.Path(), tBufferedFile::ModeWriteUpdate, 1)) {
        // Cleaned up by hand, since Fail would call Close on a file that did not open.
        output_.reset();
        working_.Discard();
        return tOptionalString(GISOpenMessage(target_));
    }
    AddWrittenFile(tOSFile::GetName(Name()) + ".dgn");
    design_ = std::make_unique<tDGNDesignFile>(*output_);

    const tString seedPath = tOSFile::Join(settings.Settings().SystemFolder, three ? "SDMAPM3D.DGN" : "SDMAPM2D.DGN");
    tBufferedFile seed;
    if (!seed.Open(seedPath, tBufferedFile::ModeRead, 1))
        return Fail(tOptionalString(GISOpenMessage(seedPath)));
    const bool copied = design_->CopySeed(seed, three ? tDGNDesignFile::kSeed3D : tDGNDesignFile::kSeed2D);
    seed.Close();
    if (!copied)
        return Fail(tOptionalString(GISMessage(kDGNBadSeed, seedPath)));

    design_->SetMasterUnits(settings.MasterUnits());
    design_->SetSubUnits(settings.SubUnits());
    design_->SetSubUnitsPerMaster(settings.uorSub);
    tTolvarWorldCoord minimum(-1L), maximum(-1L);
    GetExtent(minimum, maximum);
    double low[3] = {kNullDouble, kNullDouble, kNullDouble}, high[3] = {kNullDouble, kNullDouble, kNullDouble};
    tDGNDesignFile::ToOutputCoordinates(settings, minimum, low);
    tDGNDesignFile::ToOutputCoordinates(settings, maximum, high);

    // scale is the number of integer plane steps per output unit. With uorMethod other than 1,
    // grid coordinates of 3 decimals give 1000, so the last decimal written is one step. A
    // CoordinateKind other than 2 or 3 leaves it 0, which the range test refuses.
    double scale = 0.0;
    const tGISCoordinateSettings& s = settings.Settings();
    if (settings.uorMethod == 1)
        scale = settings.uor;
    else if (s.CoordinateKind == 3)
        scale = std::pow(10.0, s.CoordinateDecimals);
    else if (s.CoordinateKind == 2)
        scale = std::pow(10.0, s.AngleDecimals);
    // Written as a negated range so that NaN fails too. The upper bound keeps the cast to int32
    // defined: 9 decimals give 1000000000 and pass, 10 decimals do not.
    if (!(scale >= 1.0 && scale <= 2147483647.0))
        return Fail(tOptionalString(tString(LoadStr(kDGNNoScale))));
    const std::int32_t uors = static_cast<std::int32_t>(scale);
    if (settings.originMethod == 1) {
        design_->SetGlobalOrigin(uors, settings.globalOrigin[0], settings.globalOrigin[1], settings.globalOrigin[2]);
    } else {
        // Without data the plane's centre is output coordinate 0.
        double centre[3] = {0.0, 0.0, 0.0};
        // Each axis is centred by itself: 100 to 300 gives 200, while an axis without data, such
        // as heights that are null, keeps 0.
        for (int a = 0; a < 3; ++a)
            if (low[a] != kNullDouble && high[a] != kNullDouble)
                centre[a] = (low[a] + high[a]) / 2.0;
        design_->SetOrigin(uors, centre[0], centre[1], centre[2]);
    }
    const tGISFeatureSchema& schema = *Schema();
    for (std::int32_t i = 0; i < schema.Count(); ++i) {
        tOptionalString result = design_->WriteTagSet(*schema.At(i), static_cast<std::uint16_t>(i + 1));
        if (result.IsSet())
            return Fail(result);
    }
    // Tag sets took the numbers 1 to Count, and elements are numbered from counter_ + 1. With 3
    // classes counter_ becomes 4 and the first element gets 5.
    counter_ = static_cast<std::uint32_t>(schema.Count()) + 1;
    return tOptionalString();
}

tOptionalString tGISDGNWriter::WriteGroups()
{
    if (!design_) {
        tOptionalString opened = Open();
        if (opened.IsSet())
            return opened;
    }
    tGISDGNWriterSettings& settings = DGNSettings();
    design_->ForgetPunctuation();
    for (std::int32_t g = 0; g < Groups().Count(); ++g) {
        tGISFeatureGroup& group = *Groups().At(g);
        const tGISFeatureDefn& definition = *group.Definition();
        const std::int32_t c = Schema()->IndexOf(definition);
        // Groups whose class is not in the schema are passed over. The upper limit makes c + 1 fit
        // the 16-bit tag set number: 65534 gives 65535.
        if (c < 0 || c > 65534)
            continue;
        const std::uint16_t tagSet = static_cast<std::uint16_t>(c + 1);
        const std::uint16_t level = LevelOf(c), colour = ColourOf(c);
        const std::int32_t kind = definition.Kind();
        if (kind < 0 || kind > 2)
            return Fail(tOptionalString(tString(LoadStr(kDGNUnknownKind))));
        tGISFeatureList& features = group.Features();
        for (std::int32_t f = 0; f < features.Count(); ++f) {
            const tGISFeature& feature = *features.At(f);
            if (feature.Vertices().CountOf() > 0) {
                const std::uint32_t first = counter_ + 1;
                bool fits;
                if (kind == 0) {
                    fits = design_->WritePoint(feature, settings, level, colour, counter_ + 1, settings.snappable);
                    if (fits)
                        ++counter_;
                } else {
                    fits = design_->WriteLineStrings(feature.Vertices(), settings, level, colour, counter_, definition.Name(),
                                                     static_cast<std::uint32_t>(feature.Identifier()), settings.snappable);
                }
                if (!fits)
                    return Fail(tOptionalString(tString(LoadStr(kDGNBeyondPlane))));
                // One feature may have become several elements, and each gets the tag values. If
                // counter_ went from 4 to 7, first is 5 and n is 3, for elements 5, 6 and 7. n is
                // taken before the loop because WriteTagValues is handed counter_ as well.
                const std::uint32_t n = counter_ - first + 1;
                for (std::uint32_t j = 0; j < n; ++j) {
                    tOptionalString result = design_->WriteTagValues(settings, feature, counter_, first + j, tagSet);
                    if (result.IsSet())
                        return Fail(result);
                }
            }
            std::int32_t cancel = 0;
            StepProgress(&cancel);
            if (cancel)
                return Fail(tOptionalString(tString(LoadStr(kGISCancelled))));
        }
        if (!output_->Commit() || !output_->IsGood())
            return Fail(tOptionalString(GISMessage(kGISWriteError, target_)));
    }
    return tOptionalString();
}

tOptionalString tGISDGNWriter::Close()
{
    // No design file is open, so there is nothing to complete and this counts as success.
    if (!design_)
        return tOptionalString();
    design_->WriteDesignHeader();
    design_->WriteEnd();
    if (!output_->Commit() || !output_->IsGood())
        return Fail(tOptionalString(GISMessage(kGISWriteError, target_)));
    // The extents must lie within the plane about its origin.
    tTolvarWorldCoord minimum(-1L), maximum(-1L);
    // Origin and scale were fixed at the first batch, but later batches may have widened the
    // extent, so it is fetched again and tested before the file can reach its target.
    GetExtent(minimum, maximum);
    double low[3] = {kNullDouble, kNullDouble, kNullDouble}, high[3] = {kNullDouble, kNullDouble, kNullDouble};
    tGISDGNWriterSettings& settings = DGNSettings();
    tDGNDesignFile::ToOutputCoordinates(settings, minimum, low);
    tDGNDesignFile::ToOutputCoordinates(settings, maximum, high);
    const double* origin = design_->Origin();
    const double scale = design_->Scale();
    const int axes = settings.Settings().WriteHeights ? 3 : 2;
    for (int a = 0; a < axes; ++a) {
        if (low[a] == kNullDouble || high[a] == kNullDouble)
            continue;
        // Steps from the origin must fit a signed 32-bit integer. With scale 1000 and origin 0,
        // 2147483.647 is the last value that fits; 2147484 gives 2147484000 and fails the export.
        if (std::round((high[a] - origin[a]) * scale) > 2147483647.0 || std::round((low[a] - origin[a]) * scale) < -2147483648.0)
            return Fail(tOptionalString(tString(LoadStr(kDGNBeyondPlane))));
    }
    // Both are released before Place, so that the working file is closed when it is moved onto the
    // target.
    design_.reset();
    output_->Close();
    output_.reset();
    if (!working_.Place())
        return tOptionalString(GISMessage(kGISWriteError, target_));
    return tOptionalString();
}

// SetName calls this while Name() is still the old one, so Finish completes the file under that
// name. The extent is then cleared, or the next file would be centred on the data of both.
void tGISDGNWriter::OnNameChange()
{
    if (DGNSettings().onePerName && !Name().IsEmpty()) {
        (void)Finish();
        ResetExtent();
        counter_ = 0;
    }
}
