#pragma once
// The data collector record database writer: turns the record structures of a data collector file
// into rows of the project during the writing pass of its import. Values are converted into the
// project's coordinate system (through the point converter the coordinate system step leaves here,
// else by the project's own grid orientation), filled into the engine's row structures and handed
// to the import writer, which finds equal rows or creates new ones and collects the new points and
// observations in the import's selection set. Notes and code changes of existing points are
// written here, through the same access layer. At close the selection set takes the job's name.
//
// Conversions that fail are reported as warnings naming the line and record being read, and the
// coordinate is not stored; an azimuth whose conversion fails is stored as read, with a warning.
#include "engine/base/tString.h"
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/schema/tTableRows.h"
#include "survey/dcimport/tSDRRecords.h"

#include <cstdint>

class tAccessTable;
class tDCImportWriter;
class tImportReporter;
class tNEE;
class tLLH;
class tPointConverter;
class tSelectionSet;
class tZorPointRS;
class tViewRS;

class tDCFileDBWriter {
public:
    tDCFileDBWriter(tDCImportWriter* recordWriter, tSelectionSet* selectionSet, tString* selectionSetNameOut,
                    tImportReporter* reporter);
    virtual ~tDCFileDBWriter();
    tDCFileDBWriter(const tDCFileDBWriter&) = delete;
    tDCFileDBWriter& operator=(const tDCFileDBWriter&) = delete;

    // Opens the tables the writer edits itself for the import's length; answers 1.
    virtual int OpenRecordSets();
    // Closes them, hands the selection set name to the filter's text and deletes the converter.
    virtual void CloseRecordSets();

    void SetJobName(const tString& name) { jobName_ = name; }
    // The job name without single or double quotes.
    tString SelectionSetName() const;
    // The text of a point class (the record's second class digit); empty for an unknown one.
    static tString PointClassText(unsigned pointClass);
    static void NormaliseClasses(std::int8_t& digit1, std::int8_t& digit2);

    // The shared value mappings of the class digits and the sub-code.
    static std::int32_t Quality(int digit1, int digit2);
    static std::int32_t Class4Flag(int digit2) { return digit2 == 4 ? 1 : 0; }
    static std::int32_t MethodValue(const tString& subCode);

    // Grid coordinate of a point (records 02, 08, 69): answers the point id, or 0 when the
    // coordinate could not be converted (nothing is written then).
    long WriteGridCoordinate(const tSDRRecordCode69& record);
    // Geographic coordinate of a point (record 68): answers the point id (also in pointId), or 0
    // when the coordinate could not be converted (nothing is written then).
    long WriteGeodeticCoordinate(const tSDRRecordCode68& record, long& pointId);
    // A note, for a point (pointId) or for none (0).
    void WriteNote(const tSDRRecordCode13& record, long pointId);
    // Replaces the code of an existing point (a long code line).
    void SetPointCode(const tSDRRecordCodeB6& record, long pointId);
    void DeletePointObservation(long pointObsId);
    static void AddToSelectionSet(long viewId, long recordId, tSelectionSet* selectionSet);

    // Reduced observation or pure azimuth (record 11); answers the to point's id.
    long WriteReducedObservation(const tSDRRecordCode11& record);
    // Laser observation (record 85) from the laser station with its two offsets as heights.
    long WriteLaserObservation(const tSDRRecordCode93& station, const tSDRRecordCode86& offsetOne,
                               const tSDRRecordCode94& offsetTwo, const tSDRRecordCode85& record);
    // The azimuth at the from point turned into the project's system; 1 also when nothing was to
    // be done, 0 when the conversion failed (the azimuth is then as read).
    int ConvertAzimuth(double& azimuth, const tZorPointTbl& fromPoint);

    // GPS occupations, vectors and positions (the antenna as height, type and measurement method;
    // method -1: the height is already the vertical antenna height).
    // A base set-up (records 53, 73): nothing is written until its first vector.
    void SetOccupation(const tSDRPointId& pointId, double antennaHeight, std::int32_t antennaType,
                       std::int32_t measurementMethod);
    // The start and end time of a written occupation and of its antenna set-up.
    void UpdateOccupationTimes(long pointObsId, double start, double end);
    // A vector from the current occupation to a new rover occupation; answers the rover's Point
    // Obs id and puts the rover's point id in roverPointId. A new rover point goes into the given
    // set (when there is one) only when the vector row itself is new.
    long WriteVector(long& roverPointId, const tSDRRecordCode67& record, double antennaHeight,
                     std::int32_t antennaType, std::int32_t measurementMethod, const tSDRRecordCode62* group62,
                     const tSDRRecordCode59* group59, const tSDRRecordCode60* group60, tSelectionSet* roverSet);
    // A position as a geographic coordinate at the ground mark; answers the point id.
    long WritePositionAsGeodeticCoordinate(const tSDRRecordCode66& record, long& pointId, double antennaHeight,
                                           std::int32_t antennaType, std::int32_t measurementMethod);
    // A position as a position solution of an occupation; answers its id, or 0 (sub-code "FD": not
    // written).
    long WritePositionSolution(const tSDRRecordCode66& record, long& pointId, double antennaHeight,
                               std::int32_t antennaType, std::int32_t measurementMethod,
                               const tSDRRecordCode62* group62, const tSDRRecordCode59* group59);
    // The value mappings of a GPS record: the solution type and class of digit1, and the
    // occupation kind of the sub-code and the 62 group record.
    static std::int32_t SolutionType(int digit1);
    static std::int32_t SolutionClass(int digit1);
    static std::int32_t OccupationKind(const tString& subCode, const tSDRRecordCode62* group62);
    // The vertical antenna height: the height itself for method -1, else the catalogue's reduction
    // (null when the catalogue cannot reduce it).
    static double VerticalAntennaHeight(double antennaHeight, std::int32_t antennaType, std::int32_t measurementMethod);

    void AddElevation(double value);
    double DefaultElevation() const;
    // In place; 0 when the point converter cannot convert the value (it is then unchanged).
    int ConvertGridCoordinate(tNEE& nee);
    int ConvertGeodeticCoordinate(tLLH& llh);

    // The converter the coordinate system step puts here; owned from then on.
    tPointConverter** PointConverterSlot() { return &pointConverter_; }
    tDCImportWriter* RecordWriter() const { return recordWriter_; }

private:
    void Begin();
    void FillPoint(tZorPointTbl& point, const tSDRPointId& id, const tString& code, int digit2);
    long AppendNote(const tString& text);
    void Warn(unsigned textId, const tString& insert1, const tString& insert2 = tString());

    tDCImportWriter* recordWriter_;
    tPointObsTbl currentPointObs_{};
    tAntennaSetupTbl currentAntennaSetup_{};
    tZorPointTbl currentPoint_{};
    long pointViewId_ = 0;
    long noteViewId_ = 0;
    // The tables the writer edits itself, through the same access layer as the import writer.
    tAccessTable* pointTable_ = nullptr;
    tAccessTable* pointObsTable_ = nullptr;
    tAccessTable* antennaSetupTable_ = nullptr;
    tAccessTable* noteTable_ = nullptr;
    tSelectionSet* selectionSet_;
    tString jobName_;
    tString* selectionSetNameOut_;
    tImportReporter* reporter_;
    double elevationSum_ = 0;
    std::int32_t elevationCount_ = 0;
    tPointConverter* pointConverter_ = nullptr;
    // The world coordinate the file's oriented grid values are read through when there is no
    // point converter, bound once for the writer rather than once for every point.
    tKeptWorldCoord gridCoordinate_;
};

// A copy of the text in which every single quote is doubled.
tString DoubleSingleQuotes(const tString& text);
// Moves the point record set to its next row; 1 when there is one and its name equals the given
// name without regard to letter case.
int NextRowHasName(tZorPointRS& points, const tString& name);
// Copies a text into a fixed 256-byte field: at most 255 bytes, cut before a UTF-8 character that
// would not fit whole, always terminated.
void CopyFieldText(char (&field)[256], const tString& text);
