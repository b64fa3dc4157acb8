/*
 * Checks the run-time class records that the DECLARE_ and IMPLEMENT_ macros attach to CObject
 * classes: lookup by name, creation through a record, and the kind test along the base classes.
 * TestShape, TestCircle and TestSquare give one case each of the dynamic, dyncreate and serial
 * macros. The tests compare records by address, so a lookup by name must yield the very object
 * that RUNTIME_CLASS names.
 */
#include "platform/mfc/Collections.h"
#include "platform/mfc/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestShape : public CObject {
    DECLARE_DYNAMIC(TestShape)
};
class TestCircle : public TestShape {
    DECLARE_DYNCREATE(TestCircle)
public:
    int radius = 3;
};
class TestSquare : public TestShape {
    DECLARE_SERIAL(TestSquare)
};

IMPLEMENT_DYNAMIC(TestShape, CObject)
IMPLEMENT_DYNCREATE(TestCircle, TestShape)
IMPLEMENT_SERIAL(TestSquare, TestShape, 2)

TEST(CObject, RunTimeClassesAreFoundAndCreatedByName)
{
    EXPECT_EQ(CRuntimeClass::FromName("TestCircle"), RUNTIME_CLASS(TestCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("CMapStringToOb"), RUNTIME_CLASS(CMapStringToOb));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

    // CreateObject hands over an object that the caller must delete; the unique_ptr does so
    // through the CObject base.
    std::unique_ptr<CObject> circle(CRuntimeClass::FromName("TestCircle")->CreateObject());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(TestCircle));
    // The 3 comes from the member initialiser, so it shows that the constructor ran.
    EXPECT_EQ(static_cast<TestCircle*>(circle.get())->radius, 3);

    // Classes declared only dynamic cannot be created by name.
    EXPECT_EQ(RUNTIME_CLASS(TestShape)->CreateObject(), nullptr);

    std::unique_ptr<CObject> array(RUNTIME_CLASS(CStringArray)->CreateObject());
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->IsKindOf(RUNTIME_CLASS(CStringArray)));
}

TEST(CObject, KindsFollowTheBaseClasses)
{
    TestCircle circle;
    TestSquare square;
    // The rows cover the class itself, its direct and indirect base, a sibling and a null class,
    // which must answer false.
    struct Case {
        const CObject* object;
        const CRuntimeClass* cls;
        bool kind;
    } cases[] = {
        {&circle, RUNTIME_CLASS(TestCircle), true},
        {&circle, RUNTIME_CLASS(TestShape), true},
        {&circle, RUNTIME_CLASS(CObject), true},
        {&circle, RUNTIME_CLASS(TestSquare), false},
        {&square, RUNTIME_CLASS(TestCircle), false},
        {&square, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsKindOf(c.cls), c.kind) << c.object->GetRuntimeClass()->m_lpszClassName;

    EXPECT_EQ(RUNTIME_CLASS(TestCircle)->m_wSchema, 0xFFFFu) << "dynamic creation only: not serialisable";
    EXPECT_EQ(RUNTIME_CLASS(TestSquare)->m_wSchema, 2u);
    EXPECT_EQ(RUNTIME_CLASS(TestSquare)->m_nObjectSize, static_cast<int>(sizeof(TestSquare)));
}

} // namespace
