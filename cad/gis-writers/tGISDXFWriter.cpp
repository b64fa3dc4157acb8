/*
 * Writes a drawing as four separate section files that are joined at the end. This lets the layer
 * table and the blocks grow while entities are being written, and lets the header wait for the
 * final extents. tGISDXFWriter owns the output and working file and creates a tDXFDocument at the
 * first WriteGroups; the document turns each group into a layer and its entities. Close has the
 * document finish and join the sections, then places the working file on its target. A set
 * document_ means that a drawing is open.
 */
#include "cad/gis-writers/tGISDXFWriter.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// The settings as the base's formatter holder (the base takes them and clears the holder).
tGISCoordinateFormatter** FormatterHolder(tGISDXFWriterSettings** settings)
{
    // The base constructor takes a holder of the base type, which the caller's holder does not
    // convert to. Its address is returned, so it must outlive the call; the next call on the same
    // thread overwrites it.
    thread_local tGISCoordinateFormatter* held = nullptr;
    held = settings ? *settings : nullptr;
    if (settings)
        *settings = nullptr;
    return &held;
}

}  // namespace

// ---- tDXFDocument --------------------------------------------------------------------------------

tDXFDocument::tDXFDocument(tGISDXFWriterSettings& settings, tBufferedFile& output, const tString& path,
                           const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum)
    : output_(output), path_(path), settings_(settings)
{
    const tString folder = settings.Settings().ProjectFolder;
    header_ = std::make_unique<tDXFHeaderSection>(folder, settings);
    tables_ = std::make_unique<tDXFTablesSection>(folder, settings);
    blocks_ = std::make_unique<tDXFBlocksSection>(folder, settings);
    entities_ = std::make_unique<tDXFEntitiesSection>(folder, settings);
    header_->Begin();
    tables_->Begin();
    // The blocks section object exists either way, but it is begun, ended and joined only with
    // useBlocks; the three tests of that setting must agree.
    if (settings.useBlocks)
        blocks_->Begin();
    entities_->Begin();
    SetTextHeight(minimum, maximum);
}

tDXFDocument::~tDXFDocument() = default;

// Runs once, from the constructor, so the height follows the extent of the first batch and stays
// the same when later batches widen it.
void tDXFDocument::SetTextHeight(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum)
{
    if (settings_.fixedTextSize) {
        textHeight_ = settings_.textSize;
    } else {
        // The northings as written, read back.
        tString low[3], high[3];
        DXFCoordinate(settings_, minimum, low);
        DXFCoordinate(settings_, maximum, high);
        // Index 1 is the northing. Written values of 1000 and 1500 give (1500 - 1000) * 0.02 = 10.
        const double y0 = DXFValue(low[1]);
        const double y1 = DXFValue(high[1]);
        textHeight_ = (y1 - y0) * 0.02;
    }
    // The negated test also catches NaN. An extent without height, as from a single point, gives 0
    // and is raised to the minimum, and a fixed size goes through the same test.
    if (!(textHeight_ >= 0.000006))
        textHeight_ = 0.000006;
}

tOptionalString tDXFDocument::WriteFeatureGroup(tGISFeatureGroup& group, tGISDXFWriter& writer)
{
    const tGISFeatureDefn& definition = *group.Definition();
    if (settings_.perClassLayers)
        layer_ = DXFText(settings_, MakeDXFName(definition.Name(), settings_.useUnderscores));
    else
        layer_ = DXFText(settings_, settings_.LayerName());
    tables_->AddLayer(layer_);

    const std::int32_t kind = definition.Kind();
    // For the block of a point group. It starts anew with each call, so a class that returns in a
    // later batch writes its point block again.
    bool first = true;
    std::uint16_t block = 0;
    tGISFeatureList& features = group.Features();
    for (std::int32_t i = 0; i < features.Count(); ++i) {
        const tGISFeature& feature = *features.At(i);
        const std::int32_t n = feature.Vertices().CountOf();
        // Features with too few vertices are left out of the drawing but still count as a progress
        // step below. Kinds other than 0, 1 and 2 are written whatever their count.
        const bool enough = kind == 0 ? n >= 1 : kind == 1 ? n >= 2 : kind == 2 ? n >= 3 : true;
        if (enough) {
            if (settings_.useBlocks) {
                // Points of a group share the block of the first one, while a line or area gets a
                // block of its own. Three points make one block and three inserts; three lines
                // make three of each.
                if (kind != 0 || first) {
                    blocks_->WriteBlock(feature, textHeight_, layer_);
                    first = false;
                    block = blocks_->BlockNumber();
                }
                entities_->WriteInsert(feature, textHeight_, layer_, block);
            } else {
                entities_->WriteEntity(feature, textHeight_, layer_);
            }
        }
        std::int32_t cancel = 0;
        writer.StepProgress(&cancel);
        if (cancel)
            return tOptionalString(tString(LoadStr(kGISCancelled)));
    }
    return tOptionalString();
}

tOptionalString tDXFDocument::Finish(const tTolvarWorldCoord& minimum, const tTolvarWorldCoord& maximum)
{
    // Only now have all features been seen, so the header gets its extents last although it comes
    // first in the drawing.
    header_->WriteExtents(minimum, maximum);
    header_->End();
    tables_->End();
    if (settings_.useBlocks)
        blocks_->End();
    entities_->End();
    // This is the order in which the sections are joined. All four are committed before the first
    // is appended, so a failed section is reported before anything goes to the output.
    tDXFSectionFile* files[4] = {&header_->File(), &tables_->File(), &blocks_->File(), &entities_->File()};
    for (tDXFSectionFile* file : files)
        if (!file->Commit())
            return tOptionalString(GISMessage(kGISWriteError, file->Path()));
    for (tDXFSectionFile* file : files) {
        if (file == &blocks_->File() && !settings_.useBlocks)
            continue;
        tOptionalString result = file->AppendTo(output_);
        if (result.IsSet())
            return result;
    }
    if (!output_.Commit() || !output_.IsGood())
        return tOptionalString(GISMessage(kGISWriteError, path_));
    return tOptionalString();
}

// ---- tGISDXFWriter -------------------------------------------------------------------------------

tGISDXFWriter::tGISDXFWriter(const tString& folder, tGISDXFWriterSettings** settings, const tGISFeatureSchema* schema)
    : tGISFormatWriter(folder, "", FormatterHolder(settings), schema)
{
    writeEmptyFeatures_ = 0;
    progressOn_ = 1;
    WriteAllAtFinish();
}

// Removes the working file of a drawing that was not closed. After Close output_ is null and this
// does nothing.
tGISDXFWriter::~tGISDXFWriter() { Discard(); }

tArrayOfStrings tGISDXFWriter::OutputFileNames(const tArrayOfStrings& names)
{
    tArrayOfStrings paths;
    if (DXFSettings().outputNaming) {
        for (int i = 0; i < names.GetSize(); ++i)
            paths.Add(tOSFile::Join(OutputFolder(), tOSFile::GetName(names[i]) + ".dxf"));
    } else {
        paths.Add(tOSFile::Join(OutputFolder(), tOSFile::GetName(FirstName()) + ".dxf"));
    }
    return paths;
}

void tGISDXFWriter::Discard()
{
    // The document holds a reference to *output_, so it is destroyed first.
    document_.reset();
    if (output_) {
        output_->Close();
        output_.reset();
        working_.Discard();
    }
}

tOptionalString tGISDXFWriter::WriteGroups()
{
    tGISDXFWriterSettings& settings = DXFSettings();
    // Later batches find the document and append to it; target_ keeps the path chosen here for
    // Close and its messages.
    if (!document_) {
        const tString name = tOSFile::GetName(settings.outputNaming ? Name() : FirstName());
        target_ = tOSFile::Join(OutputFolder(), name + ".dxf");
        if (!working_.Create(target_))
            return tOptionalString(GISOpenMessage(target_));
        output_ = std::make_unique<tBufferedFile>();
        if (!output_->Open(working_.Path(), tBufferedFile::ModeWrite, 1)) {
            output_.reset();
            working_.Discard();
            return tOptionalString(GISOpenMessage(target_));
        }
        AddWrittenFile(tOSFile::GetName(Name()) + ".dxf");
        tTolvarWorldCoord minimum(-1L), maximum(-1L);
        GetExtent(minimum, maximum);
        document_ = std::make_unique<tDXFDocument>(settings, *output_, target_, minimum, maximum);
    }
    tOptionalString result;
    for (std::int32_t g = 0; g < Groups().Count() && !result.IsSet(); ++g)
        result = document_->WriteFeatureGroup(*Groups().At(g), *this);
    // A failed or cancelled group ends the whole drawing. With document_ gone, a following Close
    // returns at once.
    if (result.IsSet())
        Discard();
    return result;
}

tOptionalString tGISDXFWriter::Close()
{
    if (!document_)
        return tOptionalString();
    tTolvarWorldCoord minimum(-1L), maximum(-1L);
    GetExtent(minimum, maximum);
    tOptionalString result = document_->Finish(minimum, maximum);
    // The document goes before the output it refers to, and the output is closed before Place
    // moves the file.
    document_.reset();
    output_->Close();
    if (!result.IsSet() && !working_.Place())
        result = tOptionalString(GISMessage(kGISWriteError, target_));
    // Covers a failed join as well as a failed Place, so the working file does not remain in
    // either case.
    if (result.IsSet())
        working_.Discard();
    output_.reset();
    return result;
}

void tGISDXFWriter::OnNameChange()
{
    // SetName calls this before it stores the new name, so Finish still works under the old one.
    // An empty name means that none was set yet. Clearing the extent keeps the next drawing's text
    // height and header free of this one's data.
    if (DXFSettings().outputNaming == 1 && !Name().IsEmpty()) {
        (void)Finish();
        ResetExtent();
    }
}
