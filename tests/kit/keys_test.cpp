// Hot keys only in the active window and never behind a box; Enter moves on.
#include "kit/inputs.h"
#include "kit_fixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTabWidget>
#include <QTimer>

using namespace qev::kit;

namespace {
QKeyCombination key(Qt::Key k)
{
    return QKeyCombination(Qt::NoModifier, k);
}
} // namespace

TEST_F(KitTest, HotKeyActsOnlyWhileItsWindowIsActive)
{
    Window* main = shownWindow(QStringLiteral("Form_Main"));
    QLineEdit* nome = main->textBox(QStringLiteral("t_nome"), {10, 10, 100, 23});
    Window* other = shownWindow(QStringLiteral("Form_Other"), {500, 100, 200, 100});
    QLineEdit* field = other->textBox(QStringLiteral("t_x"), {10, 10, 100, 23});
    int f2 = 0;
    main->setHotKey(key(Qt::Key_F2), [&] { ++f2; });

    ASSERT_TRUE(activate(main));
    nome->setFocus();
    QTest::keyClick(nome, Qt::Key_F2);
    EXPECT_EQ(f2, 1);
    EXPECT_TRUE(nome->text().isEmpty()); // the control did not see the key
    QTest::keyClick(nome, Qt::Key_F2, Qt::ControlModifier); // another key
    EXPECT_EQ(f2, 1);

    ASSERT_TRUE(activate(other));
    QTest::keyClick(field, Qt::Key_F2);
    QTest::keyClick(nome, Qt::Key_F2); // main is no longer the active window
    EXPECT_EQ(f2, 1);

    ASSERT_TRUE(activate(main));
    main->releaseHotKey(key(Qt::Key_F2));
    main->releaseHotKey(key(Qt::Key_F9)); // not held: nothing
    QTest::keyClick(nome, Qt::Key_F2);
    EXPECT_EQ(f2, 1);

    // Swapping the set (browse to edit mode): the new key acts, a typed key
    // that is not held reaches the control.
    int f7 = 0;
    main->setHotKey(key(Qt::Key_F2), [&] { ++f2; });
    main->setHotKeys({{key(Qt::Key_F7), Command([&] { ++f7; })}});
    QTest::keyClick(nome, Qt::Key_F2);
    QTest::keyClick(nome, Qt::Key_F7);
    QTest::keyClick(nome, Qt::Key_A);
    EXPECT_EQ(f7, 1);
    EXPECT_EQ(f2, 1); // given up with the old set
    EXPECT_EQ(nome->text(), QStringLiteral("a"));
}

TEST_F(KitTest, HotKeysAreOffWhileABoxIsInFront)
{
    ScriptedBoxes boxes;
    Window* main = shownWindow(QStringLiteral("Form_Main"));
    QLineEdit* nome = main->textBox(QStringLiteral("t_nome"), {10, 10, 100, 23});
    int f2 = 0;
    int asked = 0;
    main->setHotKey(key(Qt::Key_F2), [&] { ++f2; });
    main->setHotKey(key(Qt::Key_Escape), [&] {
        ++asked;
        askYesNo(QStringLiteral("Os dados que estao em edicao serao perdidos"), QStringLiteral("Confirmacao"));
    });
    ASSERT_TRUE(activate(main));
    nome->setFocus();

    // While the box is up the user presses F2 and Esc: neither acts.
    boxes.answer(BoxAnswer::No, [&] {
        QTest::keyClick(nome, Qt::Key_F2);
        QTest::keyClick(nome, Qt::Key_Escape);
    });
    QTest::keyClick(nome, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f2, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);

    QTest::keyClick(nome, Qt::Key_F2); // and once the box is gone they act again
    EXPECT_EQ(f2, 1);
}

TEST_F(KitTest, HotKeyActsWhileADropDownListIsOpen)
{
    Window* main = shownWindow(QStringLiteral("Form_Main"));
    QComboBox* list = main->comboBox(QStringLiteral("t_sexo"), {10, 10, 100, 100},
                                     {QStringLiteral("1-M"), QStringLiteral("2-F")});
    int esc = 0;
    main->setHotKey(key(Qt::Key_Escape), [&] { ++esc; });
    ASSERT_TRUE(activate(main));
    list->setFocus();
    list->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);

    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(esc, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // closed before the command ran
}

TEST_F(KitTest, EnterMovesTheFocusToTheNextControl)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    QLineEdit* first = w->textBox(QStringLiteral("T_nome"), {10, 10, 100, 23});
    QLineEdit* second = w->numericBox(QStringLiteral("t_anoc"), {10, 40, 100, 23}, 4);
    QComboBox* third = w->comboBox(QStringLiteral("t_sexo"), {10, 70, 100, 100}, {QStringLiteral("1")});
    ASSERT_TRUE(activate(w));
    first->setFocus();

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), third);
}

// On the pages of a tab control Enter walks their inputs alone, showing the
// page it moves to and coming round to the first; a button, a hidden or a
// disabled input is never its stop, and an input whose lost-focus handler
// keeps the focus keeps its page too.
TEST_F(KitTest, EnterWalksTheInputsOfTheTabPages)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"), {100, 100, 400, 300});
    w->toolBar(QStringLiteral("ToolBar_1"), {0, 0, 300, 40});
    int saved = 0;
    w->toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonSave"), QStringLiteral("F7 - Gravar"), {},
                  [&saved] { ++saved; });
    auto* tab = w->tab(QStringLiteral("Tab1"), {0, 50, 400, 250}, {QStringLiteral("A"), QStringLiteral("B"),
                                                                     QStringLiteral("C")});
    QLineEdit *first = nullptr, *last = nullptr;
    QComboBox* list = nullptr;
    RadioGroup* options = nullptr;
    Look hidden, disabled;
    hidden.visible = false;
    disabled.enabled = false;
    {
        auto page = w->onPage(QStringLiteral("Tab1"), 1);
        first = w->textBox(QStringLiteral("T_nome"), {10, 30, 100, 23});
        w->textBox(QStringLiteral("T_codi"), {10, 60, 100, 23}, 5, hidden);
        w->textBox(QStringLiteral("t_off"), {10, 90, 100, 23}, 5, disabled);
        w->button(QStringLiteral("Bt_page"), {10, 120, 100, 23}, QStringLiteral("Botao"));
    }
    {
        auto page = w->onPage(QStringLiteral("Tab1"), 2);
        w->label(QStringLiteral("l_doc"), {10, 30, 100, 23}, QStringLiteral("Documento"));
        options = w->radioGroup(QStringLiteral("t_doc"), {120, 30, 130, 24}, {QStringLiteral("Sim"), QStringLiteral("Nao")},
                                5);
    }
    {
        auto page = w->onPage(QStringLiteral("Tab1"), 3);
        list = w->comboBox(QStringLiteral("t_sexo"), {10, 30, 100, 100}, {QStringLiteral("1")});
        last = w->textBox(QStringLiteral("t_obse"), {10, 60, 100, 23});
    }
    options->setValue(2);
    ASSERT_TRUE(activate(w));
    first->setFocus();

    struct Step {
        QWidget* focus;
        int page;
    };
    QWidget* chosen = options->findChildren<QAbstractButton*>().at(1);
    const Step steps[] = {{chosen, 1}, {list, 2}, {last, 2}, {first, 0}, {chosen, 1}};
    for (const Step& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
        EXPECT_EQ(tab->currentIndex(), s.page);
    }
    EXPECT_EQ(saved, 0);

    // A check that keeps the focus in its box keeps its page shown.
    w->onLostFocus(QStringLiteral("t_obse"), [last] { last->setFocus(Qt::OtherFocusReason); });
    w->set(QStringLiteral("Tab1"), Prop::Value, 3);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(tab->currentIndex(), 2);
}

TEST_F(KitTest, ModalWindowSwitchesTheKeysBehindItOff)
{
    Window* main = shownWindow(QStringLiteral("Form_Main"));
    QLineEdit* nome = main->textBox(QStringLiteral("t_nome"), {10, 10, 100, 23});
    int f2 = 0;
    main->setHotKey(key(Qt::Key_F2), [&] { ++f2; });
    ASSERT_TRUE(activate(main));

    Window* search = shownWindow(QStringLiteral("Form_Pesq"), {150, 150, 200, 100});
    QLineEdit* text = search->textBox(QStringLiteral("t_pesq"), {10, 10, 100, 23});
    int esc = 0;
    search->setHotKey(key(Qt::Key_Escape), [&esc, search] {
        ++esc;
        search->release();
    });
    QTimer::singleShot(0, search, [&] {
        QTest::keyClick(nome, Qt::Key_F2); // the window behind holds its keys off
        // Hot keys act in the active window.
        search->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == search; }));
        QTest::keyClick(text, Qt::Key_Escape);
        if (esc == 0)
            search->release(); // never leave the test waiting
    });
    search->showModal();
    EXPECT_EQ(f2, 0);
    EXPECT_EQ(esc, 1); // its own Esc closed it
    EXPECT_FALSE(isDefined(QStringLiteral("Form_Pesq")));
}
