#pragma once
// Calls of the data collector reader into work that other parts of the survey library provide.
// Each entry is empty until its owner fills it at load; tests script them.
#include <functional>

struct tAntennaSetupTbl;
class tAdditionalPointData;
class tImportReporter;
class tString;
class tPointConverter;
class tSelectionSet;
class tStakeOutList;
class tStakeOutWriter;
class tZoneOrientation;

struct tDCImportSeams {
    // The zone orientation of the open project's coordinate system, for azimuths read from a
    // file. Filled by the survey subsystem from the project's world transformer; answers false
    // when no project is open. Empty or false: the default orientation (azimuths unchanged).
    std::function<bool(tZoneOrientation& orientation)> projectZoneOrientation;

    // The stake-out writer of an import: made when the writing pass of a file starts (it opens
    // the project's stake-out tables) and deleted when the reader goes. Filled by the stake-out
    // writer; empty: no writer (null).
    std::function<tStakeOutWriter*()> newStakeOutWriter;
    std::function<void(tStakeOutWriter* writer)> deleteStakeOutWriter;
    // The point data that writes a run of stake-out records for its point once the point is
    // written: takes the list (and sets the pointer to null), with the import's stake-out writer,
    // point converter (may be null) and selection set. Filled by the stake-out writer. Empty, or
    // no data made: the reader reports each run, with its point, as not imported.
    std::function<tAdditionalPointData*(tStakeOutList*& list, tStakeOutWriter* writer, tPointConverter* converter,
                                        tSelectionSet* importSet)>
        newStakeoutPointData;

    // The vector converter of the raw GPS data import: the antenna-to-antenna vector of a rover
    // read from a file (X, Y, Z) turned into the vector between the ground marks, from the base
    // occupation (its Point Obs id) with its antenna set-up and the rover's antenna set-up.
    // Answers the corrected components and a second triple, null unless the converter found the
    // base position. Filled by the raw GPS data import; empty: the components as read and the null
    // triple (what a fresh import with an unchanged base set-up gives).
    std::function<void(tImportReporter* reporter, long basePointObsId, const tString& roverName,
                       const tAntennaSetupTbl& roverSetup, const double components[3], double corrected[3],
                       double second[3])>
        convertVector;

    static tDCImportSeams& Get();
};

// The raw GPS data import filter that imports the raw data files a data collector file names
// (tDCRawDataImport.h): made with the variant 1 and whether the job's field software is version
// 7.00 or later. Filled by the raw GPS data import; empty or null: the stand-in that imports
// nothing (each named file is reported as not imported).
class tRawDataImportFilter;
struct tDCRawDataSeams {
    std::function<tRawDataImportFilter*(int variant, int ovAtLeast700)> newRawDataImportFilter;

    static tDCRawDataSeams& Get();
};

// The import filters a device download hands its files to, by kind, until the subsystems that own
// those formats fill these entries at load: raw GPS receiver data, Kestrum jobs, M5 jobs, M5 GPS
// jobs, digital level files and the raw total-station converter. Each entry makes one filter for
// a download filter, which owns it. Empty or null: a stand-in that imports nothing and answers
// 2 (failed) for every file, naming the file in the import report.
class tFileImportFilter;
class tRawConverterImportFilter;
struct tDownloadSeams {
    std::function<tFileImportFilter*()> newReceiverDataFilter;
    std::function<tFileImportFilter*()> newKestrumFilter;
    std::function<tFileImportFilter*()> newLevelFilter;
    std::function<tFileImportFilter*()> newM5Filter;
    std::function<tFileImportFilter*()> newM5GPSFilter;
    std::function<tRawConverterImportFilter*()> newRawConverterFilter;

    static tDownloadSeams& Get();
};

// The option pages of the survey import options sheet that other subsystems provide: the BRV job
// import, the M5 import, the instrument series and the raw total-station converter settings. The
// sheet owns what an entry makes. Empty or null: a page with the same template and caption that
// says the format's import is not available yet and stores nothing.
class CPropertyPage;
struct tImportOptionPageSeams {
    std::function<CPropertyPage*()> newKestrumOptionsPage;
    std::function<CPropertyPage*()> newM5OptionsPage;
    std::function<CPropertyPage*()> newInstrumentSeriesPage;
    std::function<CPropertyPage*()> newConverterSettingsPage;

    static tImportOptionPageSeams& Get();
};
