/*
 * Gives the collection classes their run-time class data, and writes or reads an object array
 * through an archive, count first so that loading knows how many objects to ask for.
 */
#include "platform/mfc/Collections.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<ULONGLONG>(GetSize()));
        for (int i = 0; i < GetSize(); ++i) ar << GetAt(i);
        return;
    }
    // The count is read before the array is emptied. Objects are then appended in stored order, so
    // the one saved at index i loads back at index i.
    const ULONGLONG count = ar.ReadCount();
    RemoveAll();
    // Element by element, so that a damaged count ends at the end of the file.
    for (ULONGLONG i = 0; i < count; ++i) Add(ar.ReadObject(nullptr));
}
