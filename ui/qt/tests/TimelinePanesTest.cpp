// The stand-alone timeline frame as the front end shows it (offscreen): the ruler, the label
// column and the main view as widgets of their own at their panes' places, the ruler's time boxes
// as line edits, and a start time typed into the start box moving the visible range; the panes'
// tips shown where the mouse rests.
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "timeline/views/COmbrelLabelView.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/CTimelineView.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"
#include "ui/qt/TipWindow.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>

namespace timeline_panes_test {

using namespace timeline_groups;

// The stand-alone frame over a group of two receivers, the second with a serial number too long
// for the label column.
class TimelinePanes : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
        ASSERT_NE(strings, nullptr) << error;
        tResourceModules::AddExtension(strings);
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineWindows(tTimelineSeams::Get());
        previous = win::setBeepHook([](UINT) {});

        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 2400, 1, 11, 21, 31}}));
        group.surveys.push_back(Survey(2, kLongSerial, 0, 3600, {}));
        CopyText(group.surveys[0]->occupations[0]->station_->point_.name, sizeof(a_point_t::name), "Pillar 31");
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr));
        frame = CTLMainFrame::Open(main, doc);
        ASSERT_NE(frame, nullptr);
        frame->MDIMaximize();
    }
    void TearDown() override
    {
        doc.DropRows();
        if (main) main->DestroyWindow();
        win::setBeepHook(previous);
        tTimelineSeams::Get() = before;
    }

    static constexpr const char* kLongSerial = "RX-WITH-A-LONG-SERIAL";
    const tTimelineSeams before = tTimelineSeams::Get();
    std::unique_ptr<tTypeSettings> types;
    win::BeepHook previous = nullptr;
    Cdgroupobj group;
    CTimelineDoc doc;
    CMDIFrameWnd* main = nullptr;
    CTLMainFrame* frame = nullptr;
};

TEST_F(TimelinePanes, TheStandAloneFrameShowsItsPanesAndTheRulersBoxesTakeTyping)
{
    {
        uiqt::FrameWindow window(main);
        window.resize(1000, 700);
        window.show();
        QApplication::processEvents();

        // Each pane a widget at its window's place, its viewport the pane's client area.
        CTickView* ruler = frame->Ruler();
        ASSERT_NE(ruler, nullptr);
        ASSERT_NE(frame->MainView(), nullptr);
        COmbrelLabelView* labels = nullptr;
        for (CWnd* sibling : frame->MainView()->GetParent()->GetChildren())
            if (auto* l = dynamic_cast<COmbrelLabelView*>(sibling)) labels = l;
        for (CWnd* pane : {static_cast<CWnd*>(ruler), static_cast<CWnd*>(frame->MainView()), static_cast<CWnd*>(labels)}) {
            ASSERT_NE(pane, nullptr);
            uiqt::DrawView* widget = uiqt::viewOf(pane);
            ASSERT_NE(widget, nullptr) << pane->GetRuntimeClass()->m_lpszClassName;
            CRect client;
            pane->GetClientRect(&client);
            EXPECT_EQ(widget->viewport()->size(), QSize(client.Width(), client.Height()))
                << pane->GetRuntimeClass()->m_lpszClassName;
            EXPECT_TRUE(widget->isVisible());
        }

        // The start box: its text in a line edit; typing a time ten minutes into the file and Enter
        // start the visible range there.
        auto* box = qobject_cast<QLineEdit*>(uiqt::viewOf(ruler)->childWidget(&ruler->StartBox()));
        ASSERT_NE(box, nullptr);
        CString shown;
        ruler->StartBox().GetWindowText(shown);
        EXPECT_EQ(box->text(), QString::fromUtf8(shown.GetString()));
        const CTimePlus was = ruler->StartBox().GetTime();
        ruler->StartBox().SetTime(CTimePlus(kT0 + 600));
        CString typed;
        ruler->StartBox().GetWindowText(typed);
        ruler->StartBox().SetTime(was);
        ASSERT_NE(std::string(typed.GetString()), std::string(shown.GetString()));
        box->setFocus();
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(typed.GetString()));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        // The view starts on a whole pixel: at the typed time to within one pixel's time, and the
        // box shows where the view starts.
        EXPECT_NEAR(ruler->VisibleStart().GetTime(), kT0 + 600, std::max(1.0, doc.m_dSecPerPixel));
        CString after;
        ruler->StartBox().GetWindowText(after);
        EXPECT_EQ(box->text(), QString::fromUtf8(after.GetString()));
        frame->OnClose();
        QApplication::processEvents();
    }
}

// The pointer over the main view is the view's own: a cross in a zoom mode, a west-east arrow over
// the edge of the selected occupation, the arrow again in select mode.
TEST_F(TimelinePanes, ThePointerOverTheMainViewFollowsItsModeAndTheOccupationEdges)
{
    uiqt::FrameWindow window(main);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    COmbrelMainView* view = frame->MainView();
    ASSERT_NE(view, nullptr);
    uiqt::DrawView* widget = uiqt::viewOf(view);
    ASSERT_NE(widget, nullptr);
    QWidget* surface = widget->viewport();
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    const RECT& bar = occ->m_inner.m_rcExtent;
    POINT points[3] = {{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2},
                       {bar.right - 1, (bar.top + bar.bottom) / 2},
                       {(survey->m_rcExtent.left + bar.left) / 2, (bar.top + bar.bottom) / 2}};
    view->DevicePointsFromLogical(points, 3);
    const QPoint middle(points[0].x, points[0].y), edge(points[1].x, points[1].y), beside(points[2].x, points[2].y);

    view->SetZoomMode(TRUE);
    QTest::mouseMove(surface, beside);
    QApplication::processEvents();
    EXPECT_EQ(surface->cursor().shape(), Qt::CrossCursor);
    view->SetSelectMode();
    QTest::mouseMove(surface, middle);
    QApplication::processEvents();
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    // The occupation selected, its right edge under the pointer.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, middle);
    QApplication::processEvents();
    ASSERT_TRUE(occ->m_bSelected);
    QTest::mouseMove(surface, edge);
    QApplication::processEvents();
    EXPECT_EQ(surface->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(surface, middle);
    QApplication::processEvents();
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    // The pointer leaves the occupation (a later move to the same place would be no move).
    QTest::mouseMove(surface, QPoint(1, 1));
    QApplication::processEvents();
    frame->OnClose();
    QApplication::processEvents();
}

// A click into a time box of the ruler reaches the ruler as the press of a child: the timeline's
// selection goes and that box has the focus.
TEST_F(TimelinePanes, AClickIntoARulerBoxClearsTheSelection)
{
    uiqt::FrameWindow window(main);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    CTickView* ruler = frame->Ruler();
    ASSERT_NE(ruler, nullptr);
    auto* occ = static_cast<Cvoccobj*>(static_cast<Cvsurvobj*>(static_cast<Cvrowobj*>(doc.Rows().GetHead())->m_surveys.GetHead())->m_occs.GetHead());
    occ->Select(0, 0);
    ASSERT_EQ(doc.m_Selection.GetCount(), 1);
    auto* box = qobject_cast<QLineEdit*>(uiqt::viewOf(ruler)->childWidget(&ruler->EndBox()));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(doc.m_Selection.IsEmpty());
    EXPECT_EQ(CWnd::GetFocus(), &ruler->EndBox());
    frame->OnClose();
    QApplication::processEvents();
}

// Tips fade out: waits until none shows.
void WaitTipGone()
{
    QElapsedTimer wait;
    wait.start();
    while (QToolTip::isVisible() && wait.elapsed() < 3000) QTest::qWait(20);
}

// The tip the mouse shows resting at the point of the widget (empty: none), and where it shows.
QString TipAt(QWidget* widget, QPoint at, QRect* where = nullptr)
{
    QToolTip::hideText();
    WaitTipGone();
    QTest::mouseMove(widget, at);
    QApplication::processEvents();
    if (!QToolTip::isVisible()) return QString();
    if (where)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QTipLabel") *where = w->geometry();
    return QToolTip::text();
}

TEST_F(TimelinePanes, TheTipsOfThePanesShowWhereTheMouseRests)
{
    uiqt::FrameWindow window(main);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();

    COmbrelMainView* view = frame->MainView();
    ASSERT_NE(view, nullptr);
    uiqt::DrawView* widget = uiqt::viewOf(view);
    ASSERT_NE(widget, nullptr);
    QWidget* surface = widget->viewport();

    // The occupation's station, then the survey's file beside the occupation.
    auto* row = static_cast<Cvrowobj*>(doc.Rows().GetHead());
    auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    POINT marks[2] = {{(occ->m_rcExtent.left + occ->m_rcExtent.right) / 2, (occ->m_rcExtent.top + occ->m_rcExtent.bottom) / 2},
                      {(survey->m_rcExtent.left + occ->m_rcExtent.left) / 2, (occ->m_rcExtent.top + occ->m_rcExtent.bottom) / 2}};
    view->DevicePointsFromLogical(marks, 2);
    const QPoint onStation(marks[0].x, marks[0].y);
    ASSERT_TRUE(surface->rect().contains(onStation));
    QRect shownAt;
    EXPECT_EQ(TipAt(surface, onStation, &shownAt), QStringLiteral("Pillar 31"));
    // Just below the mouse over the pane's own widget.
    const QPoint mouse = surface->mapToGlobal(onStation);
    EXPECT_LE(std::abs(shownAt.left() - mouse.x()), 40) << shownAt.left() << " " << mouse.x();
    EXPECT_GT(shownAt.top(), mouse.y());
    EXPECT_LT(shownAt.top(), mouse.y() + 60);
    EXPECT_EQ(uiqt::followedTipCount(), 1);
    EXPECT_EQ(TipAt(surface, QPoint(marks[1].x, marks[1].y)), QString::fromStdString(survey->m_pSurv->GetDataFileName(1)));

    // Below the rows no tip; the mouse leaving the view hides the one shown.
    CRect client;
    view->GetClientRect(&client);
    POINT below{client.right - 5, client.bottom - 5};
    POINT lowest{0, 0};
    for (POSITION pos = doc.Rows().GetHeadPosition(); pos;)
        lowest.y = std::max<LONG>(lowest.y, static_cast<Cvrowobj*>(doc.Rows().GetNext(pos))->m_rcExtent.bottom);
    view->DevicePointsFromLogical(&lowest, 1);
    ASSERT_GT(below.y, lowest.y);
    EXPECT_EQ(TipAt(surface, onStation), QStringLiteral("Pillar 31"));
    QTest::mouseMove(surface, QPoint(below.x, below.y));
    QApplication::processEvents();
    WaitTipGone();
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_FALSE(view->ToolTip().IsTipShown());
    EXPECT_EQ(TipAt(surface, onStation), QStringLiteral("Pillar 31"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    WaitTipGone();
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_FALSE(view->ToolTip().IsTipShown());

    // The label column: a label it shows whole has none; the long serial number's label shows whole
    // in its tip.
    COmbrelLabelView* labels = nullptr;
    for (CWnd* sibling : view->GetParent()->GetChildren())
        if (auto* l = dynamic_cast<COmbrelLabelView*>(sibling)) labels = l;
    ASSERT_NE(labels, nullptr);
    ASSERT_NE(uiqt::viewOf(labels), nullptr);
    QWidget* column = uiqt::viewOf(labels)->viewport();
    const auto* longRow = static_cast<Cvrowobj*>(doc.Rows().GetTail());
    const QString longLabel = QString::fromStdString(longRow->GetLabel());
    ASSERT_TRUE(longLabel.contains(QLatin1String(kLongSerial))) << longLabel.toStdString();
    QString longTip;
    for (int y = 1; y < column->height() && longTip.isEmpty(); y += 3) {
        longTip = TipAt(column, QPoint(10, y));
        if (longTip.isEmpty()) EXPECT_FALSE(QToolTip::isVisible());
    }
    EXPECT_EQ(longTip, longLabel);
    EXPECT_EQ(uiqt::followedTipCount(), 2);

    // The panes going take their controls out of the front end's list.
    frame->OnClose();
    QApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(uiqt::followedTipCount(), 0);
}

} // namespace timeline_panes_test
