// The style dialogs' owner-drawn colour, line type and symbol lists on screen: the closed box and
// its dropped-down list show the pictures the boxes draw, and a pick reaches the box.
#include "ui/qt/DialogWidget.h"

#include "framework/plan/tColourLib.h"
#include "framework/plan/tStyleComboBox.h"
#include "framework/plan/tStyleDDX.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// These numbers repeat the ids in the dialog text that SetUp registers: 543 is the dialog, and
// 1030, 1121 and 1032 are its three combos. Change both places together, or the exchange and the
// widgetFor lookups ask for controls the template does not have.
enum : UINT { IDD_STYLE_LISTS = 543, IDC_LINETYPE = 1030, IDC_SYMBOL = 1121, IDC_COLOUR = 1032 };

// The members are both input and result. Their initial values choose what each box shows when the
// dialog opens, and OK writes the picks back into them, so the test can read colour after DoModal
// returns.
class StyleListsDlg : public CDialog {
public:
    StyleListsDlg() : CDialog(IDD_STYLE_LISTS) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The control exchanges stay ahead of the value exchanges, because a value is selected in,
        // or read from, the box belonging to the same id.
        DDX_LinetypeControl(pDX, IDC_LINETYPE);
        DDX_SymbolControl(pDX, IDC_SYMBOL);
        DDX_ColourControl(pDX, IDC_COLOUR);
        DDX_Linetype(pDX, IDC_LINETYPE, linetype);
        DDX_Symbol(pDX, IDC_SYMBOL, symbol);
        DDX_ColourID(pDX, IDC_COLOUR, colour);
    }
    tString linetype = "Dashed";
    tString symbol = "Filled Circle";
    // Holds a colour id, not a pixel value. The test passes ids through Resolve before it searches
    // an image for them.
    long colour = static_cast<long>(tColourLib::ColourID("Red"));
};

// How many pixels of the image have the colour (a style colour, 0x00BBGGRR).
int PixelsOf(const QImage& image, std::uint32_t colour)
{
    // The low byte is red, so 0x000000FF becomes qRgb(255, 0, 0). qRgb also sets the alpha byte,
    // which is why the comparison below masks both sides to 24 bits.
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    // Each comparison adds 0 or 1. Only exact matches count, so pixels blended at a swatch's edge
    // are left out.
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) n += (rgb.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

class StyleListWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        // A null result means the text was not accepted. The fatal assertion in SetUp then keeps
        // the test body from running without its dialog.
        ASSERT_NE(CUiResources::AddText("dialog 543 0 0 220 90 \"Style lists\" popup\n"
                                        "  combo 1030 5 5 120 80 \"\" droplist vscroll\n"
                                        "  combo 1121 5 25 120 80 \"\" droplist vscroll\n"
                                        "  combo 1032 5 45 120 80 \"\" droplist vscroll\n"
                                        "  button 1 160 70 50 14 \"OK\" default tabstop\n"
                                        "end\n",
                                        "StyleLists.ui", &error),
                  nullptr)
            << error;
    }
    void TearDown() override { CUiResources::Reset(); }
};

// DoModal blocks until the dialog ends, so the checks run from a timer inside its event loop. The
// timer is set before DoModal and finishes by clicking OK.
TEST_F(StyleListWidgetsTest, ItemsShowTheirPicturesAndPicksReachTheBox)
{
    StyleListsDlg dlg;
    const std::uint32_t red = tColourLib::Resolve(tColourLib::ColourID("Red"));
    const std::uint32_t blue = tColourLib::Resolve(tColourLib::ColourID("Blue"));
    const std::uint32_t green = tColourLib::Resolve(tColourLib::ColourID("Green"));
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. This flag shows
    // whether the checks ran through to the pick.
    bool checked = false;
    QTimer::singleShot(50, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        ASSERT_NE(w, nullptr);
        auto* colours = qobject_cast<QComboBox*>(w->widgetFor(IDC_COLOUR));
        auto* linetypes = qobject_cast<QComboBox*>(w->widgetFor(IDC_LINETYPE));
        ASSERT_TRUE(colours && linetypes);
        EXPECT_EQ(colours->objectName(), QStringLiteral("ownerDrawnCombo"));
        EXPECT_EQ(colours->currentText(), QStringLiteral("Red"));

        // The closed box shows the red swatch of its current item, and no other list colour.
        const QImage closed = colours->grab().toImage();
        EXPECT_GT(PixelsOf(closed, red), 60);
        EXPECT_EQ(PixelsOf(closed, blue), 0);

        // The dropped-down list shows every item's swatch.
        colours->showPopup();
        // Lets the popup be laid out and shown before its viewport is grabbed.
        QApplication::processEvents();
        QAbstractItemView* view = colours->view();
        ASSERT_TRUE(view->isVisible());
        const QImage list = view->viewport()->grab().toImage();
        for (std::uint32_t c : {red, blue, green}) EXPECT_GT(PixelsOf(list, c), 60) << std::hex << c;
        colours->hidePopup();

        // The line type box draws its dashed sample: ink with gaps along the sample's middle.
        const QImage line = linetypes->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counts switches between ink and background in the best row. Two dashes with background
        // around them give 4 (on, off, on, off), while one unbroken run gives at most 2.
        int changes = 0;
        bool wasInk = false;
        for (int y = 0; y < line.height() && changes < 4; ++y) {
            int rowChanges = 0;
            // Each row starts as background, so ink in its first pixel already counts as one
            // change.
            wasInk = false;
            for (int x = 0; x < line.width() / 2; ++x) {
                const bool ink = qGray(line.pixel(x, y)) < 64;
                rowChanges += ink != wasInk;
                wasInk = ink;
            }
            changes = std::max(changes, rowChanges);
        }
        EXPECT_GE(changes, 4);

        // A pick in the box reaches the model's list.
        const int blueAt = colours->findText(QStringLiteral("Blue"));
        ASSERT_GE(blueAt, 0);
        colours->setCurrentIndex(blueAt);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
        // emits it to act as a real pick.
        emit colours->activated(blueAt);
        auto* box = dynamic_cast<tStyleComboBox*>(dlg.GetDlgItem(IDC_COLOUR));
        ASSERT_NE(box, nullptr);
        // Comparing the two indexes also requires the Qt combo and the model's box to list the
        // colours in the same order.
        EXPECT_EQ(box->GetCurSel(), blueAt);
        checked = true;
        // OK reads the lists back: the picked colour's value.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) b->click();
    });
    // Context object of the timeout below. It is destroyed before dlg when the test ends, which
    // cancels a timer still pending, so the lambda cannot run on a dead dialog.
    QObject guard;
    // If the checks stop early, nobody clicks OK. After ten seconds this ends the dialog with
    // IDCANCEL, and the IDOK expectation fails instead of the test hanging.
    QTimer::singleShot(10000, &guard, [&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(static_cast<std::uint32_t>(dlg.colour), static_cast<std::uint32_t>(tColourLib::ColourID("Blue")));
}

} // namespace
