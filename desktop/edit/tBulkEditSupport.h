#pragma once
// What the two pages of the bulk edit sheet share: their texts, progress bars and the walks over the
// joins of the temporary handle table with a record table.
#include "framework/app/tProgressBar.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "platform/mfc/CString.h"

#include <string>

namespace bulk_edit {

constexpr unsigned kGeneralLabel = 50208;
constexpr unsigned kWriteFailed = 50289;

CString Text(unsigned id);

// A progress bar of a scan or write step, ended when the step ends. The plan follows the step's
// records once, when it ends.
class tProgress {
public:
    tProgress(unsigned title, long total);
    ~tProgress();
    // The bar is told when the count has moved by a thousandth of the total since it was last
    // told: a report costs a clock read and a pass over the progress window's messages, far more
    // than a row's move of the bar, which shows whole percents.
    void Count(long done)
    {
        if (done < next_) return;
        next_ = done + step_;
        bar_.CountComplete(done);
    }
    void Finish();

private:
    long step_ = 1;
    long next_ = 0;
    tQuastelManager::tHoldTodo plan_;   // let go after the bar is gone
    tProgressBar bar_;
};

tSelectionSet* Selection();
long SelectionCount();
// TempID := the selected records of the table type.
void Fill(tTableType type);

// The rows of a join as packets of the table's row definition, written in place. A refused write
// raises _com_error.
class tJoin {
public:
    tJoin(tTableType type, const std::string& sql);
    ~tJoin();
    tJoin(const tJoin&) = delete;
    tJoin& operator=(const tJoin&) = delete;
    bool AtEnd();
    void Next();
    tSurveyPacket& Row();
    void Edit();
    void Update();
    void Delete();

private:
    tPacketRS rs_;
};

// The first field of the survey field type (-1 for none) and typed access that ignores -1.
int Field(const tSurveyPacket& row, int type);
long Long(const tSurveyPacket& row, int field);
double Real(const tSurveyPacket& row, int field);
void SetLong(tSurveyPacket& row, int field, long value);
void SetReal(tSurveyPacket& row, int field, double value);

}  // namespace bulk_edit
