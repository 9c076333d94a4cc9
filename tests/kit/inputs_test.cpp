// What typing leaves in the input kinds, and the money box's two faces.
#include "kit/inputs.h"
#include "kit_fixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>

using namespace qev::kit;

TEST_F(KitTest, TypingFollowsEachInputsRules)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    // The last argument caps the box at 5 characters; the apostrophe conversion and the cut are
    // both checked below.
    TextBox* nome = w->textBox(QStringLiteral("t_sang"), {0, 0, 100, 23}, 5);
    // The trailing true makes typed letters lower case, as the e-mail check shows.
    TextBox* mail = w->textBox(QStringLiteral("t_emai"), {0, 30, 100, 23}, 100, {}, true);
    NumericBox* ano = w->numericBox(QStringLiteral("t_anoc"), {0, 60, 100, 23}, 9);
    MaskedBox* data = w->dateBox(QStringLiteral("t_admi"), {0, 90, 100, 23});
    ASSERT_TRUE(activate(w));

    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("O'Neil+A"));
    EXPECT_EQ(nome->text(), QString::fromUtf8("O’Nei")); // the apostrophe as CP1252 0x92, stops at 5

    mail->setFocus();
    QTest::keyClicks(mail, QStringLiteral("Ana@X.com"));
    EXPECT_EQ(mail->text(), QStringLiteral("ana@x.com"));
    set(QStringLiteral("Form_Main"), QStringLiteral("t_emai"), Prop::Value, QStringLiteral("Bob@X.com"));
    EXPECT_EQ(mail->text(), QStringLiteral("Bob@X.com")); // a stored text is shown as stored

    struct Typed {
        const char* keys;
        const char* text;
        qlonglong value;
    };
    // Each entry gives the keys typed, the text left and value(). Letters and a trailing minus are
    // dropped, and a second '.' is dropped, while a ',' next to a '.' stays. value() is the whole
    // part before the first separator, so "-3.7.1" gives "-3.71" and -3.
    const Typed numbers[] = {
        {"1a2", "12", 12}, {"12,5", "12,5", 12}, {"-3.7.1", "-3.71", -3}, {"1,234.5", "1,234.5", 1}, {"5-", "5", 5},
    };
    for (const Typed& t : numbers) {
        // The box is cleared first so each case types into an empty box.
        ano->clear();
        ano->setFocus();
        QTest::keyClicks(ano, QString::fromLatin1(t.keys));
        EXPECT_EQ(ano->text(), QString::fromLatin1(t.text)) << t.keys;
        EXPECT_EQ(ano->value(), t.value) << t.keys;
    }

    data->setFocus();
    // The caret goes to the start so the eight digits fill the mask from its first place.
    data->setCursorPosition(0);
    QTest::keyClicks(data, QStringLiteral("31022012"));
    // The mask supplies the slashes and takes 31/02 as typed: no date check is made here.
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("t_admi"), Prop::Value), QStringLiteral("31/02/2012"));
}

TEST_F(KitTest, MoneyBoxShowsFormattedAndEditsPlain)
{
    // The display form has a leading blank, '.' between thousands and ',' before two decimals.
    // moneyCanonical reads it back with '.' and pads to two decimals, so " 1.500,5" gives
    // "1500.50". It returns an empty QString for what it cannot read.
    EXPECT_EQ(moneyDisplay(QStringLiteral("1500.50")), QStringLiteral(" 1.500,50"));
    EXPECT_EQ(moneyDisplay(QStringLiteral("0.00")), QStringLiteral(" 0,00"));
    EXPECT_EQ(moneyDisplay(QStringLiteral("99999.99")), QStringLiteral(" 99.999,99"));
    EXPECT_EQ(moneyCanonical(QStringLiteral(" 1.500,5")), QStringLiteral("1500.50"));
    EXPECT_EQ(moneyCanonical(QStringLiteral("100000")), QString()); // above 99999.99
    EXPECT_EQ(moneyCanonical(QStringLiteral("1.234")), QString());   // three decimals

    Window* w = shownWindow(QStringLiteral("Form_Main"));
    MoneyBox* sala = w->moneyBox(QStringLiteral("t_sala"), {0, 0, 100, 23});
    QLineEdit* other = w->textBox(QStringLiteral("t_funs"), {0, 30, 100, 23});
    ASSERT_TRUE(activate(w));
    // The focus sits elsewhere so that the amount set next is shown in its display form.
    other->setFocus();
    set(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value, 1500.5);
    EXPECT_EQ(sala->text(), QStringLiteral(" 1.500,50"));

    sala->setFocus();
    // Taking the focus turns the text into the plain canonical form for editing.
    EXPECT_EQ(sala->text(), QStringLiteral("1500.50"));
    sala->selectAll();
    // The letter x is refused; on leaving, "2345.6" is padded to 2345.60 and shown formatted.
    QTest::keyClicks(sala, QStringLiteral("2345.6x"));
    other->setFocus();
    EXPECT_EQ(sala->text(), QStringLiteral(" 2.345,60"));
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value), QStringLiteral("2345.60"));
    // A stored value that is no amount is refused with KitError instead of being shown.
    EXPECT_THROW(set(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value, QStringLiteral("abc")),
                 KitError);

    // A stored amount beyond the mask is shown and kept, never turned into 0.
    ASSERT_TRUE(sala->setValue(QStringLiteral("150000.00")));
    EXPECT_EQ(sala->text(), QStringLiteral(" 150.000,00"));
    // Entering and leaving without typing anything keeps the out-of-range amount.
    sala->setFocus();
    other->setFocus();
    EXPECT_EQ(sala->value(), QStringLiteral("150000.00"));
    ASSERT_TRUE(sala->setValue(QStringLiteral("-5.00")));
    // A negative amount keeps its sign in the display form.
    EXPECT_EQ(sala->text(), QStringLiteral(" -5,00"));
}

// While edited, "," is the decimal separator as "." is, and the shown form
// reads as what it shows; whatever is no amount of 0 to 99,999.99 with two
// decimals gives the box its previous value back, and a box says so.
TEST_F(KitTest, MoneyBoxReadsTheCommaAndTellsWhatItCannotRead)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    MoneyBox* sala = w->moneyBox(QStringLiteral("t_sala"), {0, 0, 100, 23});
    // The field name set here is quoted in the error text checked below.
    sala->setFieldName(QString::fromUtf8("Salário"));
    QLineEdit* other = w->textBox(QStringLiteral("t_funs"), {0, 30, 100, 23});
    ASSERT_TRUE(activate(w));
    // Collects the message boxes shown while the test runs; shown() lists each one with its kind,
    // title and text.
    ScriptedBoxes boxes;

    struct Case {
        const char* entered;
        const char* value; // nullptr: not an amount, the previous value stays
    };
    // Each entry is paired with the value it must leave. A ',' or a '.' alone is the decimal mark;
    // with both, '.' groups thousands of three before ','. So "1.234,56" gives 1234.56 and ",5"
    // gives 0.50. "1,234.56", "12.34,5", three decimals as in "1.234", and anything above 99999.99
    // are refused.
    const Case cases[] = {
        {"1234,56", "1234.56"},  {"1234.56", "1234.56"}, {"1.234,56", "1234.56"}, {"1500,5", "1500.50"},
        {",5", "0.50"},          {"99999,99", "99999.99"}, {"99.999,99", "99999.99"}, {"100000", nullptr},
        {"12,345,6", nullptr},   {"1.234", nullptr},      {"1,234.56", nullptr},    {"1,234", nullptr},
        {"12.34,5", nullptr},    {"100.000,00", nullptr},
    };
    // Every case is run three ways: typed and left, pasted and left, and typed then committed from
    // inside the box.
    enum class Way { Type, Paste, Commit };
    for (Way way : {Way::Type, Way::Paste, Way::Commit}) {
        for (const Case& c : cases) {
            const QString entered = QString::fromLatin1(c.entered);
            SCOPED_TRACE(c.entered + std::string(way == Way::Type ? " typed" : way == Way::Paste ? " pasted" : " saved"));
            other->setFocus();
            // Each case starts from 1500.50 with the focus outside, so the previous value named in
            // the message is 1.500,50.
            ASSERT_TRUE(sala->setValue(QStringLiteral("1500.50")));
            // Clears what was shown before, so the count below covers this case's box alone.
            MessageService::instance().clearShown();
            sala->setFocus(); // selects the whole edited amount
            if (way == Way::Paste) {
                // The leading blank in the pasted text is not quoted in the message, which shows
                // the entry alone.
                QGuiApplication::clipboard()->setText(QStringLiteral(" ") + entered);
                QTest::keyClick(sala, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(sala, entered);
                // While the box is edited the text stays as typed; nothing is reformatted until
                // the edit ends.
                EXPECT_EQ(sala->text(), entered);
            }
            if (way == Way::Commit)
                EXPECT_EQ(sala->commit(), c.value != nullptr); // a save pressed from inside the box
            else
                other->setFocus();
            // A refused entry leaves 1500.50, the value set before the case.
            const QString expected = QString::fromLatin1(c.value ? c.value : "1500.50");
            EXPECT_EQ(sala->value(), expected);
            // After a commit the box is still in edit form, so the display form is checked only
            // when the box is left.
            if (way != Way::Commit) {
                EXPECT_EQ(sala->text(), moneyDisplay(expected));
            }
            if (c.value) {
                EXPECT_TRUE(boxes.shown().empty());
                continue;
            }
            // A refused entry shows exactly one Stop box that names the field, quotes the entry
            // and gives the kept value in display form.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de preenchimento"));
            EXPECT_EQ(boxes.shown()[0].text,
                      QString::fromUtf8("Valor invalido no campo \"Salário\": ") + entered
                          + QStringLiteral("\r\nO valor vai de 0,00 a 99.999,99, com virgula antes dos centavos. "
                                           "O campo ficou com o valor anterior: 1.500,50"));
            if (way == Way::Commit) { // the edit goes on from the previous value
                EXPECT_EQ(sala->text(), QStringLiteral("1500.50"));
            }
        }
    }

    // An amount left as it was shown tells nothing, even beyond the mask.
    other->setFocus();
    ASSERT_TRUE(sala->setValue(QStringLiteral("150000.00")));
    MessageService::instance().clearShown();
    sala->setFocus();
    // The text is left as it was shown on focus, so committing it raises no message even though
    // 150000.00 is above the mask.
    EXPECT_TRUE(sala->commit());
    other->setFocus();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(sala->value(), QStringLiteral("150000.00"));
    // Letters and blanks are never typed in.
    sala->setFocus();
    QTest::keyClicks(sala, QStringLiteral("7 x,2"));
    // The blank and the letter are dropped as they are typed; on leaving, "7,2" reads as 7.20.
    EXPECT_EQ(sala->text(), QStringLiteral("7,2"));
    other->setFocus();
    EXPECT_EQ(sala->value(), QStringLiteral("7.20"));
}

TEST_F(KitTest, ClickInMaskedBoxTypesWhereTheEntryEnds)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    // This box has an 11-digit mask, and the date box has the date mask with its two slashes.
    MaskedBox* cpf = w->digitBox(QStringLiteral("t_ncpf"), {0, 0, 100, 23}, 11);
    MaskedBox* data = w->dateBox(QStringLiteral("t_admi"), {0, 30, 100, 23});
    ASSERT_TRUE(activate(w));

    // Clicks on the empty part of the box, as a user does, then typing.
    struct Case {
        MaskedBox* box;
        const char* first;
        int end; // the place after the typed characters
        const char* then;
        const char* shown;
    };
    // The date box skips its slash: after "150" the digits fill places 0, 1 and 3, so the end is
    // 4. The digit box pads unfilled places with blanks, as "12345" followed by six blanks shows.
    const Case cases[] = {
        {cpf, "", 0, "12345678909", "12345678909"},
        {cpf, "123", 3, "45", "12345      "},
        {data, "", 0, "15032021", "15/03/2021"},
        {data, "150", 4, "32021", "15/03/2021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        c.box->clear();
        c.box->setFocus();
        c.box->setCursorPosition(0);
        QTest::keyClicks(c.box, QString::fromLatin1(c.first));
        // One click in the middle and one near the right edge, both past the typed text, must each
        // put the caret right after the last typed character.
        for (int x : {c.box->width() / 2, c.box->width() - 4}) {
            QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(x, c.box->height() / 2));
            EXPECT_EQ(c.box->cursorPosition(), c.end) << x;
        }
        QTest::keyClicks(c.box, QString::fromLatin1(c.then));
        // In the digit box, value() keeps the blanks of the unfilled places.
        EXPECT_EQ(c.box->value(), QString::fromLatin1(c.shown));
    }
}

// Typed or pasted, an apostrophe becomes ’ in boxes whose text reaches the
// data file; a paste, by any of its ways in, keeps what the box can hold, cut
// at its limit, and names once what it left out.
TEST_F(KitTest, PastesKeepWhatTheBoxCanHoldAndApostrophesBecomeTypographic)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    // This box has a limit of 10, and its apostrophes are turned typographic.
    TextBox* stored = w->textBox(QStringLiteral("t_nome"), {0, 0, 200, 23}, 10);
    TextBox* lower = w->textBox(QStringLiteral("t_emai"), {0, 30, 200, 23}, 20, {}, true);
    // The last false leaves apostrophes as they are, as the raw cases below show.
    TextBox* raw = w->textBox(QStringLiteral("t_pass"), {0, 60, 200, 23}, 20, {}, false, false);
    TextBox* wide = w->textBox(QStringLiteral("t_npai"), {0, 90, 200, 23}, 40);
    ASSERT_TRUE(activate(w));
    ScriptedBoxes boxes;

    enum class Way { Type, Compose, CtrlV, ShiftInsert, Menu, Drop };
    struct Case {
        TextBox* box;
        Way way;
        QString before; // selected whole when `replace`
        bool replace;
        QString incoming;
        QString after;
        QString leftOut; // the names the one box lists; empty: no box
    };
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const Case cases[] = {
        {stored, Way::Type, {}, false, u("D'AVILA"), u("D’AVILA"), {}},
        {stored, Way::CtrlV, {}, false, u("D'ÁVILA"), u("D’ÁVILA"), {}},
        {stored, Way::Menu, u("A"), false, u(" O'NEIL"), u("A O’NEIL"), {}},
        {stored, Way::Drop, {}, false, u("Łódź\tX"), u("ód X"), u("Ł ź TAB")},
        // Breaks keep the words apart: one blank each, a CR LF pair one.
        {stored, Way::ShiftInsert, {}, false, u("AB\r\nCD\r\n"), u("AB CD "), u("CR LF")},
        {wide, Way::CtrlV, {}, false, u("JOSE D'AVILA\tSEGUNDO"), u("JOSE D’AVILA SEGUNDO"), u("TAB")},
        {wide, Way::Menu, {}, false, u("A\rB\nC\n\rD"), u("A B C  D"), u("CR LF")},
        // C1 controls, the five CP1252 leaves undefined among them.
        {wide, Way::CtrlV, u("ANA"), false, u("\u0080B\u0081\u0085\u008D\u008F\u0090\u009D\u009F"), u("ANAB"),
         u("U+0080 U+0081 U+0085 U+008D U+008F U+0090 U+009D U+009F")},
        {wide, Way::Compose, u("ANA"), false, u("\u0081"), u("ANA"), {}},
        {wide, Way::Compose, u("ANA"), false, u("B\u009D"), u("ANA"), {}},
        // A stored text's control stays and the box takes typing.
        {wide, Way::Compose, u("A\u0081"), false, u("B"), u("A\u0081B"), {}},
        {stored, Way::CtrlV, u("ABC"), false, u("DEFGHIJKLMNOP"), u("ABCDEFGHIJ"), {}}, // cut at 10
        {stored, Way::CtrlV, u("ABCDEFGHIJ"), true, u("XY"), u("XY"), {}},
        {stored, Way::CtrlV, u("ANA"), false, u("日本\x01"), u("ANA"), u("日 本 U+0001")},
        {stored, Way::CtrlV, u("ANA"), false, u("\u00A0B"), u("ANA\u00A0B"), {}}, // no-break space is CP1252 0xA0
        {lower, Way::CtrlV, {}, false, u("Ana@X.com\u200B"), u("ana@x.com"), u("U+200B")},
        {raw, Way::CtrlV, {}, false, u("O'Neil"), u("O'Neil"), {}},
        {raw, Way::Type, {}, false, u("O'Neil"), u("O'Neil"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming.toStdString() + " -> " + c.after.toStdString());
        // setValue puts the stored text in unfiltered, as the case that keeps U+0081 shows.
        c.box->setValue(c.before);
        c.box->setFocus();
        // Either the whole text is replaced or the caret goes to its end, so the incoming text is
        // appended.
        if (c.replace)
            c.box->selectAll();
        else
            c.box->end(false);
        MessageService::instance().clearShown();
        // The clipboard is filled for every way, but only the paste ways read it; the drop carries
        // its own mime data.
        QGuiApplication::clipboard()->setText(c.incoming);
        switch (c.way) {
        case Way::Type:
            QTest::keyClicks(c.box, c.incoming);
            break;
        case Way::Compose: { // what an input method commits
            // The text arrives as the commit string of an input method event, with no keys
            // pressed.
            QInputMethodEvent composed;
            composed.setCommitString(c.incoming);
            QApplication::sendEvent(c.box, &composed);
            break;
        }
        case Way::CtrlV:
            QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            QTest::keyClick(c.box, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::Menu: {
            // Opens the box's context menu at (5,5) and triggers the paste action that pasteAction
            // finds in it.
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), c.box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(c.box, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* paste = pasteAction(menu);
            ASSERT_NE(paste, nullptr);
            paste->trigger();
            menu->close();
            break;
        }
        case Way::Drop: {
            QMimeData mime;
            mime.setText(c.incoming);
            const QPoint at(c.box->width() - 3, 10);
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(c.box, &enter);
            // The box must accept the drag before the drop is sent.
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(c.box, &drop);
            break;
        }
        }
        EXPECT_EQ(c.box->text(), c.after);
        if (c.leftOut.isEmpty()) {
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
            // The message ends with a colon followed by the list of what was left out.
            EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral(": ") + c.leftOut))
                << boxes.shown()[0].text.toStdString();
            // The note on blanks appears exactly when a tab, CR or LF was among the left-out
            // characters.
            const bool blanked = c.leftOut.contains(QStringLiteral("TAB")) || c.leftOut.contains(QStringLiteral("LF"))
                              || c.leftOut.contains(QStringLiteral("CR"));
            EXPECT_EQ(boxes.shown()[0].text.contains(QStringLiteral("(TAB, CR e LF viraram espaco)")), blanked);
        }
    }
}

// The year box takes what is typed; the arrows stay within the range.
TEST_F(KitTest, SpinnerShowsWhatIsTypedAndStepsWithinItsRange)
{
    Window* w = shownWindow(QStringLiteral("Chamador"));
    QSpinBox* ano = w->spinner(QStringLiteral("t_ano"), {0, 0, 80, 24}, 1990, 2100);
    ASSERT_TRUE(activate(w));
    struct Case {
        const char* typed;
        Qt::Key then; // Qt::Key_unknown: no arrow
        QVariant value;
    };
    // A typed value below the range, such as 1985, is kept as typed, and "21000" reads as 2100. An
    // arrow first brings the value into range, so Up from 1985 gives 1990, and at either end the
    // value stays put. An empty box reads as a null QVariant.
    const Case cases[] = {
        {"1985", Qt::Key_unknown, 1985}, {"21000", Qt::Key_unknown, 2100}, {"2030", Qt::Key_unknown, 2030},
        {"1985", Qt::Key_Up, 1990},      {"2100", Qt::Key_Up, 2100},       {"1990", Qt::Key_Down, 1990},
        {"", Qt::Key_unknown, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ano->setFocus();
        ano->selectAll();
        // Delete on the whole selection empties the box before each entry.
        QTest::keyClick(ano, Qt::Key_Delete);
        QTest::keyClicks(ano, QString::fromLatin1(c.typed));
        if (c.then != Qt::Key_unknown)
            QTest::keyClick(ano, c.then);
        EXPECT_EQ(get(QStringLiteral("Chamador"), QStringLiteral("t_ano"), Prop::Value), c.value);
    }
}

TEST_F(KitTest, PasswordAndMultiLineBoxes)
{
    Window* w = shownWindow(QStringLiteral("Form1"));
    TextBox* senha = w->passwordBox(QStringLiteral("tsenh"), {0, 0, 100, 23});
    TextBox* after = w->textBox(QStringLiteral("tnext"), {0, 30, 100, 23});
    MemoBox* memo = w->memoBox(QStringLiteral("ttext"), {0, 60, 200, 80});
    // The tab order runs senha, memo, after, so Tab from senha reaches the memo.
    QWidget::setTabOrder(senha, memo);
    QWidget::setTabOrder(memo, after);
    ASSERT_TRUE(activate(w));

    senha->setFocus();
    QTest::keyClicks(senha, QStringLiteral("a'b c"));
    // The password box keeps the apostrophe and the blank as typed, while its display value does
    // not contain the typed a.
    EXPECT_EQ(w->get(QStringLiteral("tsenh"), Prop::Value).toString(), QStringLiteral("a'b c"));
    EXPECT_FALSE(w->get(QStringLiteral("tsenh"), Prop::DisplayValue).toString().contains(u'a'));

    w->set(QStringLiteral("ttext"), Prop::Value, QStringLiteral("um\r\ndois\rtres\nquatro"));
    // Lone CR and lone LF are both stored as CR LF.
    EXPECT_EQ(w->get(QStringLiteral("ttext"), Prop::Value).toString(), QStringLiteral("um\r\ndois\r\ntres\r\nquatro"));
    // Tab from the box before it: the caret at the start; Enter breaks the line there; Tab moves on.
    QTest::keyClick(senha, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    // With the caret at the start, X lands before "um" and Return breaks the line right after it.
    QTest::keyClicks(memo, QStringLiteral("X"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(w->get(QStringLiteral("ttext"), Prop::Value).toString(),
              QStringLiteral("X\r\num\r\ndois\r\ntres\r\nquatro"));
    // Tab leaves the memo instead of typing a tab character.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(KitTest, CheckListTicksOnlyThroughItsBoxes)
{
    Window* w = shownWindow(QStringLiteral("Form_m"), {100, 100, 400, 300});
    // The list has two columns: the first 250 wide and left aligned, the second 100 wide and right
    // aligned.
    CheckList* list = w->checkList(QStringLiteral("Empregado"), {0, 0, 400, 200},
                                   {{QStringLiteral("Nome"), 250, Qt::AlignLeft},
                                    {QStringLiteral("Data"), 100, Qt::AlignRight}});
    int changes = 0;
    w->onChange(QStringLiteral("Empregado"), [&] { ++changes; });
    list->setRows({{QStringLiteral("ANA"), QStringLiteral("01/02/2003")},
                   {QStringLiteral("BIA"), QStringLiteral("04/05/2006")}});
    ASSERT_TRUE(activate(w));
    // Items lists the first column of each row.
    EXPECT_EQ(w->get(QStringLiteral("Empregado"), Prop::Items).toStringList(),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA")}));
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->model()->index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Filling the rows raises no change.
    EXPECT_EQ(changes, 0);

    // Selecting rows never ticks them; the box does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      list->visualRect(list->model()->index(1, 1)).center());
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(w->get(QStringLiteral("Empregado"), Prop::Value).toList().isEmpty());
    const QRect box = list->visualRect(list->model()->index(1, 0));
    // A click 10 pixels into the first column of the second row hits its box. Ticked rows count
    // from 1, so it reads as 2, and one change is raised.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    EXPECT_EQ(list->tickedRows(), QList<int>{2});
    EXPECT_EQ(changes, 1);

    // Setting Value replaces the ticks with the listed rows.
    w->set(QStringLiteral("Empregado"), Prop::Value, QVariantList{1});
    EXPECT_EQ(list->tickedRows(), QList<int>{1});
    list->tickAll(true);
    EXPECT_EQ(w->get(QStringLiteral("Empregado"), Prop::Value).toList(), (QVariantList{1, 2}));
    // New rows clear every tick.
    list->setRows({{QStringLiteral("CAIO"), {}}});
    EXPECT_TRUE(list->tickedRows().isEmpty());
}
