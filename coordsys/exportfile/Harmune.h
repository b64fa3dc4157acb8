#pragma once
// "Corvane.CoordinateSystemDatabase.Harmune": writes the records of a coordinate system database
// to an export file (".CSE") in a chosen block version, leaving out and handing back what that
// version cannot hold, and lists the grid and parameter files the records name (".log").
#include "geodesy/csdb/CsdInterfaces.h"

#include <string>
#include <vector>

namespace harmune {

inline constexpr HRESULT HARMUNE_E_TOO_MANY = static_cast<HRESULT>(0x81130005u);
// The entries would pass the 1024 bytes reserved for each record and zone group.
inline constexpr HRESULT HARMUNE_E_NO_ROOM = static_cast<HRESULT>(0x81130006u);
// A record block longer than its 16-bit size field can tell.
inline constexpr HRESULT HARMUNE_E_BLOCK_SIZE = static_cast<HRESULT>(0x81130007u);

struct ICSEDatabaseWriter : IUnknown {
    static constexpr IID iid = MakeGuid("{B936BB14-BDF4-4B56-8388-1145205AA575}");
    virtual HRESULT CSEWrite(BSTR bstrOutputFileName, csdb::ICsdDatabase* pDBIn, double dOutputCSIBVersion,
                             VARIANT_BOOL bGenerateLog, VARIANT_BOOL bSaveCSW, VARIANT* pvIncompatible,
                             VARIANT_BOOL* pbSomeCompatibleRecords) = 0;
    virtual HRESULT WriteLog(BSTR bstrOutputLogName, csdb::ICsdDatabase* pDBIn) = 0;
};

inline constexpr CLSID CLSID_Harmune = MakeGuid("{22000011-3FB6-11D3-AB05-00105A719B2E}");

// The list of the files records name, written as text beside an export.
class AssociatedFilesList {
public:
    AssociatedFilesList();
    // Names the list file (a list already open is written first).
    HRESULT Open(const std::string& path);
    // Adds an entry for every file the record names.
    HRESULT AddRecord(csdb::ICsdRecord* record);
    // Writes the entries into the open list file (beside it, then renamed) and empties the list;
    // nothing when no file is open.
    HRESULT Write();
    // Forgets the open file without writing it.
    void Abandon() { path_.clear(); }
    const std::string& Prefix() const { return prefix_; }

private:
    HRESULT AddEntry(const std::u16string& file, const std::u16string& recordName, int kind);
    std::string prefix_;
    std::string path_;
    std::vector<std::string> entries_;
};

void RegisterHarmuneClass();

}  // namespace harmune
