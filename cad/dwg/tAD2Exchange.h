#pragma once
// The drawing file exchange: the toolkit started with its initialisation file, the one drawing it
// has open, its table caches and scale, and the reader (tAD2File) and writer (tAD2Writer) built on
// it. One exchange exists at a time (a second one asserts in debug builds); the current exchange,
// the current drawing, the import progress and the file size are one process-wide state that
// tests reset (ResetAD2State).
#include "cad/dwg/AD2Toolkit.h"
#include "cad/dwg/tAD2Caches.h"
#include "cad/dwg/tAD2Entity.h"
#include "engine/base/tString.h"

#include <cstdint>

class tFileImportProgress;
class tNEE;

// A failed toolkit call: the toolkit's last error number and its text, taken when it is made.
// Thrown and caught by value.
class tAD2Exception {
public:
    tAD2Exception();
    tAD2Exception(std::int32_t code, const tString& message) : m_message(message), m_code(code) {}
    // Copies the message (at most size - 1 characters, always ended); true.
    bool GetErrorMessage(char* buffer, unsigned size) const;
    const tString& Message() const { return m_message; }
    std::int32_t Code() const { return m_code; }

private:
    tString m_message;
    std::int32_t m_code = 0;
};

class tAD2Exchange;

struct tAD2State {
    tAD2Exchange* currentExchange = nullptr;
    dwg::Drawing* currentDrawing = nullptr;
    tFileImportProgress* importProgress = nullptr;
    std::uint32_t fileSize = 0;
};
tAD2State& AD2State();
void ResetAD2State();

class tAD2Exchange {
public:
    // initFile: the toolkit's initialisation file (the system folder's "Adinit.ad2"). A failed
    // start shows "Failure in AD2 initialization (init file '%1')" with the toolkit's text once; the
    // exchange exists all the same, with ToolkitStarted false.
    explicit tAD2Exchange(tString initFile);
    virtual ~tAD2Exchange();
    tAD2Exchange(const tAD2Exchange&) = delete;
    tAD2Exchange& operator=(const tAD2Exchange&) = delete;

    virtual void PrepareProgress() = 0;

    static void ThrowIfToolkitFailed(std::int16_t result);
    static std::int32_t ToolkitErrorCode();
    static tString ToolkitErrorText();
    // The message, ": " and the exception's text (without one the toolkit's), in an OK box.
    static void ShowToolkitError(tString message, const tAD2Exception* exception);
    static tAD2Exchange* CurrentExchange() { return AD2State().currentExchange; }
    static dwg::Drawing* CurrentDrawing() { return AD2State().currentDrawing; }
    static void SetCurrentDrawing(dwg::Drawing* drawing) { AD2State().currentDrawing = drawing; }
    static tFileImportProgress* ImportProgress() { return AD2State().importProgress; }
    static void SetImportProgress(tFileImportProgress* progress) { AD2State().importProgress = progress; }
    static std::uint32_t FileSize() { return AD2State().fileSize; }
    // Closes the current drawing ("AD2 File close failed" shown on failure); it is null afterwards.
    void CloseCurrentDrawing();
    static void SetLoadProgressHook(dwg::ProgressHook hook) { dwg::SetLoadProgressHook(hook); }
    static void SetReadProgressHook(dwg::ProgressHook hook) { dwg::SetSectionProgressHook(hook); }
    static void SetSaveProgressHook(dwg::ProgressHook hook) { dwg::SetSaveProgressHook(hook); }
    static void StopToolkit(bool flag)
    {
        if (flag) dwg::RequestStop(true);
    }
    static tAD2EntityList* ModelSpaceEntities();
    static tAD2EntityList* PaperSpaceEntities();
    static std::int32_t ModelSpaceCount();
    static std::int32_t PaperSpaceCount();

    void SetScale(double factor) { m_scale = factor; }
    double Scale() const { return m_scale; }
    bool ToolkitStarted() const { return m_started; }
    const tString& Path() const { return m_path; }

    tAD2LayerCache& LayerCache() { return m_layers; }
    tAD2BlockCache& BlockCache() { return m_blocks; }
    tAD2LinetypeCache& LinetypeCache() { return m_linetypes; }
    tAD2TextStyleCache& TextStyleCache() { return m_textStyles; }

protected:
    tString m_path;
    bool m_started = false;
    tAD2LayerCache m_layers;
    tAD2BlockCache m_blocks;
    tAD2LinetypeCache m_linetypes;
    tAD2TextStyleCache m_textStyles;
    double m_scale = 1.0;
};

class tAD2Iterator {
public:
    virtual ~tAD2Iterator() = default;
    virtual std::uint32_t Count() = 0;
    virtual tAD2AnyEntity* First() = 0;
    virtual tAD2AnyEntity* Next() = 0;
};

// The entities of the model space or the paper space of the current drawing. Throws tAD2Exception
// when the space has no entity list (constructor) or its list cannot be rewound (First).
class tAD2SpaceIterator : public tAD2Iterator {
public:
    tAD2SpaceIterator(tAD2Exchange* exchange, bool modelSpace);
    std::uint32_t Count() override { return m_count; }
    tAD2AnyEntity* First() override;
    tAD2AnyEntity* Next() override;
    bool AtEnd() const { return m_end; }
    tAD2Exchange* Exchange() const { return m_exchange; }
    bool IsModelSpace() const { return m_modelSpace != 0; }

private:
    tAD2Exchange* m_exchange;
    tAD2EntityList* m_list;
    bool m_end = false;
    std::uint32_t m_count = 0;
    std::unique_ptr<tAD2AnyEntity> m_entity;
    int m_modelSpace;
};

class tAD2File : public tAD2Exchange {
public:
    explicit tAD2File(tString initFile);
    ~tAD2File() override;

    void PrepareProgress() override = 0;
    // The position in bytes of the file; false cancels the read.
    virtual bool Progress(std::int32_t position) = 0;
    virtual bool OnMText(tAD2MText& record);
    virtual bool OnSpline(tAD2Spline& record);
    virtual bool OnBlockEnd(tAD2EndBlock& record);
    virtual bool OnBlock(tAD2Block& record);
    virtual bool OnInsert(tAD2Insert& record);
    virtual bool OnSequenceEnd(tAD2SeqEnd& record);
    virtual bool OnAttribute(tAD2Attrib& record);
    virtual bool OnPolyline(tAD2Polyline& record);
    virtual bool OnVertex(tAD2Vertex& record);
    virtual bool OnCircle(tAD2Circle& record);
    virtual bool OnArc(tAD2Arc& record);
    virtual bool OnText(tAD2Text& record);
    virtual bool OnLightPolyline(tAD2LWPolyline& record);
    virtual bool On3DFace(tAD2Face3D& record);
    virtual bool On3DLine(tAD2Line3D& record);
    virtual bool OnPoint(tAD2Point& record);
    virtual bool OnLine(tAD2Line& record);
    virtual bool DispatchEntity(tAD2AnyEntity& entity);
    virtual bool ReadDrawing();
    virtual bool NoOperation();
    virtual bool ReadTextStyles();
    virtual bool ResetBlockTable();
    virtual bool ReadEntities();

    // Opens the drawing and reads it. False when it cannot be opened (nothing shown: the caller
    // shows ToolkitErrorText), when the read was cancelled or a handler answered false.
    bool Read(tString path);

protected:
    double m_position = 0;
    double m_textStyleWeight = 0;
    double m_paperSpaceWeight = 0;
    double m_modelSpaceWeight = 0;
};

class tAD2Writer : public tAD2Exchange {
public:
    // format 0 DWG, 1 ASCII DXF, 2 binary DXF; versionIndex 0 to 8 (tAD2DrawingVersion).
    tAD2Writer(tString initFile, std::int32_t format, std::int32_t versionIndex, std::int16_t decimalPlaces);
    ~tAD2Writer() override;

    void PrepareProgress() override = 0;
    // Project north, east, elevation to drawing x, y, z with the scale: null east or north give 0; an
    // elevation of exactly 0 gives 1e-6 (no scale), a null one 0.
    virtual void ConvertPoint(tAD2DrawingPoint& destination, const tNEE& source);

    // The prototype drawing, or an empty drawing of the version without one; false when neither
    // can be had (nothing shown).
    bool Open(tString prototypePath);
    void InitialiseTableHandles();
    // A new handle, and the entity appended to the model space; throws tAD2Exception.
    void AddEntity(tAD2AnyEntity& entity);
    // Saves the drawing; "Error in writing AutoCAD file '%1'" with the toolkit's text, and false,
    // on failure.
    bool Save(tString path);

    const tAD2Handle& FirstLinetype() const { return m_firstLinetype; }
    const tAD2Handle& FirstLayer() const { return m_firstLayer; }
    const tAD2Handle& FirstTextStyle() const { return m_firstTextStyle; }
    std::int32_t Format() const { return m_format; }
    std::int32_t VersionIndex() const { return m_version; }

protected:
    tAD2Handle m_firstLinetype{};
    tAD2Handle m_firstLayer{};
    tAD2Handle m_firstTextStyle{};
    std::int16_t m_option1 = 0;
    std::int16_t m_decimalPlaces = 0;
    std::int16_t m_option2 = 0;
    std::int32_t m_format = 1;
    std::int32_t m_version = 8;
};
