/*
 * Declares the COM surface of the grid generator: status codes, the interface for loading and
 * writing, two settings interfaces and the class identifiers. A client creates one of the classes,
 * loads a grid, then reads its limits or generates files through the same object. The IIDs and the
 * order of the virtual methods are the binary contract with clients, so additions go into a new
 * interface, as IGridFile2 does for IGridFile.
 */
#pragma once
// The grid generator's classes "Corvane.Quillet.GridFile" (a ".lat"/".lon" pair),
// "Corvane.Quillet.CombinedProjectionGridFile" (".pjg") and "Corvane.Quillet.ShiftGridFile"
// (".sgf"): a text grid is loaded, checked and written as grid files, or grid files are read back.
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace quillet {

inline constexpr HRESULT QUILLET_E_FORMAT = static_cast<HRESULT>(0x81180001u);
// Answered by the generators and by the limit and axis getters while no grid is held; the
// generators test this before they look at the name.
inline constexpr HRESULT QUILLET_E_NO_GRID = static_cast<HRESULT>(0x81180004u);
inline constexpr HRESULT QUILLET_E_NAME_LENGTH = static_cast<HRESULT>(0x81180006u);
inline constexpr HRESULT QUILLET_E_NAME_DOT = static_cast<HRESULT>(0x81180007u);
inline constexpr HRESULT QUILLET_E_DESCRIPTIONS = static_cast<HRESULT>(0x81180008u);
// The top bit is clear, so FAILED is false: the grid is held, but its longitudes cross both zero
// and pi.
inline constexpr HRESULT QUILLET_S_BOTH_MERIDIANS = static_cast<HRESULT>(0x01180001u);
inline constexpr HRESULT QUILLET_E_EXISTS = static_cast<HRESULT>(0x80070050u);
inline constexpr HRESULT QUILLET_E_OPEN_TEXT = static_cast<HRESULT>(0x8007006Eu);

struct IGridFile : IUnknown {
    static constexpr IID iid = MakeGuid("{B9DE4B25-0B21-4A14-867F-D1D442E7AECA}");
    virtual HRESULT LoadTextFile(BSTR bsFileName) = 0;
    virtual HRESULT LoadGridFiles(BSTR bsFileName) = 0;
    virtual HRESULT GenerateTextFile(BSTR bsFileName, VARIANT_BOOL bOverwrite) = 0;
    virtual HRESULT GenerateGridFiles(BSTR bsFileName, VARIANT_BOOL bOverwrite) = 0;
};

struct IGridFile2 : IGridFile {
    static constexpr IID iid = MakeGuid("{824EB295-5A0F-4FE2-8C9F-ABCE520F5939}");
    using ComBaseInterface = IGridFile;
    virtual HRESULT GenerateGridFilesWithDescription(BSTR bsFileName, BSTR bsDescription, VARIANT_BOOL bOverwrite) = 0;
};

struct IGridSettings : IUnknown {
    static constexpr IID iid = MakeGuid("{A2F7ACB6-628C-4177-9EC5-C77B993A16A6}");
    virtual HRESULT get_MinimumLongitude(double* v) = 0;
    virtual HRESULT get_MaximumLongitude(double* v) = 0;
    virtual HRESULT get_MinimumLatitude(double* v) = 0;
    virtual HRESULT get_MaximumLatitude(double* v) = 0;
    virtual HRESULT get_OutputDirectoryPath(BSTR* v) = 0;
    virtual HRESULT put_OutputDirectoryPath(BSTR v) = 0;
    virtual HRESULT get_IsSouthAxis(VARIANT_BOOL* v) = 0;
    virtual HRESULT get_IsWestAxis(VARIANT_BOOL* v) = 0;
};

// Matches IGridSettings method for method, with eastings and northings in place of longitudes and
// latitudes. An object answers only one of the two, so QueryInterface tells a client which kind it
// holds.
struct IShiftGridSettings : IUnknown {
    static constexpr IID iid = MakeGuid("{C6DBE37C-60B4-4E66-8C56-1C0CDB8AF61C}");
    virtual HRESULT get_MinimumEasting(double* v) = 0;
    virtual HRESULT get_MaximumEasting(double* v) = 0;
    virtual HRESULT get_MinimumNorthing(double* v) = 0;
    virtual HRESULT get_MaximumNorthing(double* v) = 0;
    virtual HRESULT get_OutputDirectoryPath(BSTR* v) = 0;
    virtual HRESULT put_OutputDirectoryPath(BSTR v) = 0;
    virtual HRESULT get_IsSouthAxis(VARIANT_BOOL* v) = 0;
    virtual HRESULT get_IsWestAxis(VARIANT_BOOL* v) = 0;
};

inline constexpr CLSID CLSID_GridFile = MakeGuid("{B57891E0-9F07-43FC-97F4-34EBE2578F38}");
inline constexpr CLSID CLSID_ShiftGridFile = MakeGuid("{C93417C4-824F-4664-9756-479937B50995}");
inline constexpr CLSID CLSID_CombinedProjectionGridFile = MakeGuid("{97F25874-69C5-44b8-8A12-0600DBFB59DE}");

// Registers the three classes (done when the library loads).
void RegisterQuilletClasses();

}  // namespace quillet
