#pragma once
// The record objects' Edit: opens the sheet or dialog of the record's kind (IDOK or IDCANCEL;
// IDCANCEL for a kind without one). The sheets fill the document's EditRecord seam with it.
class CVornaRecord;
class CVornaDoc;

int EditVornaRecord(CVornaRecord& record, bool readOnly, CVornaDoc* document);
