// The stand-alone timeline frame as the front end shows it (offscreen): the ruler, the label
// column and the main view as widgets of their own at their panes' places, the ruler's time boxes
// as line edits, and a start time typed into the start box moving the visible range.
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "timeline/views/COmbrelLabelView.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CTickView.h"
#include "timeline/views/CTimelineView.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <memory>
#include <string>

namespace timeline_panes_test {

using namespace timeline_groups;

TEST(TimelinePanes, TheStandAloneFrameShowsItsPanesAndTheRulersBoxesTakeTyping)
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes", &error);
    ASSERT_NE(strings, nullptr) << error;
    tResourceModules::AddExtension(strings);
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
    auto types = std::make_unique<tTypeSettings>();
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    const tTimelineSeams before = tTimelineSeams::Get();
    tTimelineSeams::Get() = tTimelineSeams();
    InstallTimelineWindows(tTimelineSeams::Get());
    const win::BeepHook previous = win::setBeepHook([](UINT) {});

    Cdgroupobj group;
    group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 2400, 1, 11, 21, 31}}));
    CTimelineDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr));
    CTLMainFrame* frame = CTLMainFrame::Open(main, doc);
    ASSERT_NE(frame, nullptr);
    main->MDIMaximize(frame);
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
        EXPECT_NEAR(ruler->VisibleStart().GetTime(), kT0 + 600, 1.0);
        EXPECT_EQ(box->text(), QString::fromUtf8(typed.GetString()));
        frame->OnClose();
        QApplication::processEvents();
    }
    doc.DropRows();
    main->DestroyWindow();
    win::setBeepHook(previous);
    tTimelineSeams::Get() = before;
}

} // namespace timeline_panes_test
