#pragma once
// tPacketRS: the record set whose row is a survey packet of the view's definition instead of a
// row structure. It opens stored queries with the values of a parameters packet, and adds the
// re-addition write that brings a deleted row back with its own record identifier.
#include "engine/db/RS.h"

class tPacketRS : public tViewRS {
public:
    explicit tPacketRS(int viewID);
    ~tPacketRS() override;

    tViewRS* IsKindOf(unsigned short classID) override;
    unsigned short ClassID() const override { return kPacketRSClassID; }

    void Open(const char* source, long cursorType, long lockType, long commandType) override;
    // Opens an SQL text; with parameters the named stored query's, otherwise with a static
    // cursor, optimistic locking and table-direct whatever is given. Either way the scratch
    // tables the named stored query reads are filled first.
    virtual void OpenUsingSQL(const char* sql, const char* queryName, long cursorType, long lockType,
                              long commandType);
    void Edit() override;
    HRESULT Update() override;
    // Update of a row just assigned from an undone edit's image (AssignData): its whole numbers
    // marked null are written as nulls, and one it holds as 0 leaves a stored null as it is.
    HRESULT UpdateFromImage(const tSurveyPacket& image);
    long UpdateAndMoveLast() override;
    // Writes every field, the record identifier included, and publishes event 4. Answers S_OK
    // or the code of the refused write (no event then). The set reads its rows again unless told
    // not to (a caller that writes many rows requeries once when it next needs them).
    virtual HRESULT UpdateReAddition(int requery = 1);
    // UpdateReAddition of a row assigned from an undone deletion's image (AssignData): its whole
    // numbers marked null go in as nulls.
    HRESULT UpdateReAdditionFromImage(const tSurveyPacket& image, int requery);
    int IsEOF() override { return tViewRS::IsEOF(); }
    void GetRow() override;
    void ReferencedPoints(long& first, long& second) override;

    // Copies the source's fields into the row packet, field 0 (the record identifier) only
    // when includeRecordID is nonzero: with the source's tags, or tagging every copied field.
    void UpdateData(const tSurveyPacket* source, int includeRecordID);
    void AssignData(const tSurveyPacket* source, int includeRecordID);

    tSurveyPacket* RowPacket() { return rowPacket_; }
    tSurveyPacket* ParametersPacket() { return parametersPacket_; }

protected:
    void PublishCRUDEvent(tCRUDEvents kind) override;
    void BindData(tBinding& binding) override;

private:
    std::vector<_variant_t> ParameterValues();
    HRESULT WriteAndUpdate(int allColumns, const tSurveyPacket* image = nullptr);
    HRESULT UpdateFromImage(const tSurveyPacket* image);
    HRESULT ReAdd(int requery, const tSurveyPacket* image);

    tSurveyPacket* rowPacket_ = nullptr;
    tSurveyPacket* parametersPacket_ = nullptr;
    const tSurveyPacketDefn* parametersDefinition_ = nullptr;
};
