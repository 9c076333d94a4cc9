// What typing leaves in the input kinds, and the money box's two faces.
#include "kit/inputs.h"
#include "kit_fixture.h"

using namespace qev::kit;

TEST_F(KitTest, TypingFollowsEachInputsRules)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    TextBox* nome = w->textBox(QStringLiteral("t_sang"), {0, 0, 100, 23}, 5);
    TextBox* mail = w->textBox(QStringLiteral("t_emai"), {0, 30, 100, 23}, 100, {}, true);
    NumericBox* ano = w->numericBox(QStringLiteral("t_anoc"), {0, 60, 100, 23}, 9);
    MaskedBox* data = w->dateBox(QStringLiteral("t_admi"), {0, 90, 100, 23});
    ASSERT_TRUE(activate(w));

    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("O'Neil+A"));
    EXPECT_EQ(nome->text(), QStringLiteral("ONeil")); // no quote, stops at 5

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
    const Typed numbers[] = {
        {"1a2", "12", 12}, {"12,5", "12,5", 12}, {"-3.7.1", "-3.71", -3}, {"1,234.5", "1,234.5", 1}, {"5-", "5", 5},
    };
    for (const Typed& t : numbers) {
        ano->clear();
        ano->setFocus();
        QTest::keyClicks(ano, QString::fromLatin1(t.keys));
        EXPECT_EQ(ano->text(), QString::fromLatin1(t.text)) << t.keys;
        EXPECT_EQ(ano->value(), t.value) << t.keys;
    }

    data->setFocus();
    data->setCursorPosition(0);
    QTest::keyClicks(data, QStringLiteral("31022012"));
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("t_admi"), Prop::Value), QStringLiteral("31/02/2012"));
}

TEST_F(KitTest, MoneyBoxShowsFormattedAndEditsPlain)
{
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
    other->setFocus();
    set(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value, 1500.5);
    EXPECT_EQ(sala->text(), QStringLiteral(" 1.500,50"));

    sala->setFocus();
    EXPECT_EQ(sala->text(), QStringLiteral("1500.50"));
    sala->selectAll();
    QTest::keyClicks(sala, QStringLiteral("2345.6x"));
    other->setFocus();
    EXPECT_EQ(sala->text(), QStringLiteral(" 2.345,60"));
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value), QStringLiteral("2345.60"));
    EXPECT_THROW(set(QStringLiteral("Form_Main"), QStringLiteral("t_sala"), Prop::Value, QStringLiteral("abc")),
                 KitError);

    // A stored amount beyond the mask is shown and kept, never turned into 0.
    ASSERT_TRUE(sala->setValue(QStringLiteral("150000.00")));
    EXPECT_EQ(sala->text(), QStringLiteral(" 150.000,00"));
    sala->setFocus();
    other->setFocus();
    EXPECT_EQ(sala->value(), QStringLiteral("150000.00"));
    ASSERT_TRUE(sala->setValue(QStringLiteral("-5.00")));
    EXPECT_EQ(sala->text(), QStringLiteral(" -5,00"));
}

TEST_F(KitTest, ClickInMaskedBoxTypesWhereTheEntryEnds)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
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
        for (int x : {c.box->width() / 2, c.box->width() - 4}) {
            QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(x, c.box->height() / 2));
            EXPECT_EQ(c.box->cursorPosition(), c.end) << x;
        }
        QTest::keyClicks(c.box, QString::fromLatin1(c.then));
        EXPECT_EQ(c.box->value(), QString::fromLatin1(c.shown));
    }
}
