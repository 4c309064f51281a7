// Edit masks: the translation for Qt's line edit, what the user sees and what the value is, and the
// MaskEdit box built on them (a partly typed value is refused when the box is left; Esc undoes).
#include "WidgetTestSupport.h"
#include "platform/dbwidgets/EditMask.h"
#include "platform/dbwidgets/MaskEdit.h"

#include <QSignalSpy>

using namespace platform;
using namespace platform::test;

namespace {

// Checks masks in two layers. Table tests feed EditMask a mask string of up to three parts split
// by semicolons (the pattern, whether literals are saved, the blank character) and compare the Qt
// mask it yields and its conversions between display and value. The MaskEdit tests then type into
// a real box in a shown, active window, where moving the focus to a second line edit makes the box
// accept or refuse its text. A message shown there must fall within the life of a ShownMessages
// object, or the window's destructor fails the test.
TEST(EditMaskTest, MasksBecomeQtInputMasks)
{
    // The digit codes swap meaning: 0 is a required digit in the source mask and 9 an optional
    // one, while Qt has them the other way round, so 0000/99 becomes 9999/00. A literal H needs a
    // backslash because Qt reads a bare H as a hex digit. A mask without the later parts gets the
    // blank '_' and saves its literals.
    const struct
    {
        const char *mask;
        const char *inputMask;
        char blank;
        bool saves;
    } cases[] = {
        {"!0000/99/99;1; ", "9999/00/00; ", ' ', true},
        {"!0000/99/99;1;_", "9999/00/00;_", '_', true},
        {"0000/99/99;0;_", "9999/00/00;_", '_', false},
        {"LlAaCc#", "AaNnXx#;_", '_', true},
        {">LL<ll", ">AA<aa;_", '_', true},
        {"<>L", "!A;_", '_', true},
        {"\\0H:_9", "\\0\\H: 0;_", '_', true},
        {"", "", '_', true},
    };
    for (const auto &c : cases) {
        const EditMask mask{QString::fromLatin1(c.mask)};
        EXPECT_EQ(mask.inputMask(), QString::fromLatin1(c.inputMask)) << c.mask;
        EXPECT_EQ(mask.blank(), QLatin1Char(c.blank)) << c.mask;
        EXPECT_EQ(mask.savesLiterals(), c.saves) << c.mask;
    }
}

TEST(EditMaskTest, ValuesKeepLiteralsAsTheMaskSaysAndUntypedPositionsAsSpaces)
{
    // Completeness looks at required positions only: "2006/3_/5_" is complete because the second
    // digits of month and day are optional, "200_/03/27" is not because the year lacks a digit.
    // With 0 as the second part the slashes drop out of the value.
    const struct
    {
        const char *mask;
        const char *display;
        const char *value;
        bool blank;
        bool complete;
    } cases[] = {
        {"!0000/99/99;1;_", "____/__/__", "    /  /  ", true, false},
        {"!0000/99/99;1;_", "2006/03/27", "2006/03/27", false, true},
        {"!0000/99/99;1;_", "2006/3_/5_", "2006/3 /5 ", false, true},
        {"!0000/99/99;1;_", "200_/03/27", "200 /03/27", false, false},
        {"!0000/99/99;0;_", "2006/03/27", "20060327", false, true},
        {"!0000/99/99;1; ", "2006/03/27", "2006/03/27", false, true},
        {"!0000/99/99;1; ", "    /  /  ", "    /  /  ", true, false},
    };
    for (const auto &c : cases) {
        const EditMask mask{QString::fromLatin1(c.mask)};
        const QString display = QString::fromLatin1(c.display);
        EXPECT_EQ(mask.valueOf(display), QString::fromLatin1(c.value)) << c.mask << " " << c.display;
        EXPECT_EQ(mask.isBlank(display), c.blank) << c.mask << " " << c.display;
        EXPECT_EQ(mask.isComplete(display), c.complete) << c.mask << " " << c.display;
        // The way back must restore what the value lost: "20060327" regains its slashes, and the
        // spaces in "2006/3 /5 " turn into underscores again.
        EXPECT_EQ(mask.displayOf(mask.valueOf(display)), display) << c.mask << " " << c.display;
    }
}

class MaskEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout hands the box to the window, whose destructor deletes it, so the raw pointer
        // is never deleted here.
        box = window.add(new MaskEdit("!0000/99/99;1;_"));
        box->setObjectName("MaskEdit1");
        // Comes before the focus call, since a widget gets the keyboard focus only in an active
        // window. A failure here keeps the test body from running.
        ASSERT_TRUE(window.showActive());
        TestWindow::focus(box);
        box->setCursorPosition(0);
    }

    TestWindow window;
    MaskEdit *box = nullptr;
};

// Only the eight digits are typed; the cursor passes over the slashes by itself.
TEST_F(MaskEditTest, TheClerkSeesBlanksAndTypesOverThem)
{
    EXPECT_EQ(box->editText(), "____/__/__");
    EXPECT_TRUE(box->isBlank());
    QTest::keyClicks(box, "20060327");
    EXPECT_EQ(box->editText(), "2006/03/27");
    EXPECT_EQ(box->value(), "2006/03/27");
    EXPECT_TRUE(box->isComplete());
}

TEST_F(MaskEditTest, SetValueShowsTheValueThroughTheMask)
{
    box->setValue("2006/04/01");
    EXPECT_EQ(box->editText(), "2006/04/01");
    box->setValue("");
    EXPECT_EQ(box->editText(), "____/__/__");
    // The value of an emptied box is not an empty string but ten characters, the slashes among
    // spaces.
    EXPECT_EQ(box->value(), "    /  /  ");
}

TEST_F(MaskEditTest, LeavingAPartlyTypedValueIsRefusedWithTheFocusKept)
{
    ShownMessages boxes(window);
    QSignalSpy exited(box, &MaskEdit::exited);
    QTest::keyClicks(box, "200"); // the year's four digits are required, month and day are not
    window.leave();
    EXPECT_EQ(boxes.texts().size(), 1);
    // The message quotes the text as displayed, underscores included. value(0) gives an empty
    // string when no message came, so the check fails without reading past the list.
    EXPECT_TRUE(boxes.texts().value(0).contains("200_/__/__")) << boxes.texts().value(0).toStdString();
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->editText(), "200_/__/__");
    window.leave();
    EXPECT_EQ(boxes.texts().size(), 2) << "leaving again is refused again";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->isBlank());
    // Esc has emptied the box, and a blank value may be left although its year is missing.
    window.leave();
    EXPECT_EQ(exited.count(), 1);
}

TEST_F(MaskEditTest, LeavingACompleteOrBlankValueReportsTheExit)
{
    ShownMessages boxes(window);
    QSignalSpy exited(box, &MaskEdit::exited);
    QTest::keyClicks(box, "20060327");
    window.leave();
    EXPECT_EQ(exited.count(), 1);
    // Coming back and leaving again without typing counts as a second exit.
    TestWindow::focus(box);
    window.leave();
    EXPECT_EQ(exited.count(), 2);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(MaskEditTest, EscGivesBackTheValueBeforeTheChange)
{
    box->setValue("2006/04/01");
    // Typed characters replace those at the cursor, so it must stand at the start for 1999 to land
    // on the year.
    box->setCursorPosition(0);
    QTest::keyClicks(box, "1999");
    EXPECT_EQ(box->editText(), "1999/04/01");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->editText(), "2006/04/01");
}

} // namespace
