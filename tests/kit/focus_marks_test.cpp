// Every control with the keyboard focus shows a mark, though no Tab was ever
// pressed in its window.
#include "kit/inputs.h"
#include "kit_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

using namespace qev::kit;

TEST_F(KitTest, FocusedControlsShowAMarkWithoutATab)
{
    Window* w = shownWindow(QStringLiteral("Chamador"), {100, 100, 400, 260});
    const QStringList months = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro")};
    QWidget* controls[] = {
        w->comboBox(QStringLiteral("t_mes"), {10, 10, 108, 300}, months),
        w->button(QStringLiteral("Bt_sim"), {10, 50, 100, 24}, QStringLiteral("Aplicar filtro"), {}, {}, true),
        w->button(QStringLiteral("BUTTON_2"), {10, 90, 100, 30}, QStringLiteral("Sair")),
        w->checkBox(QStringLiteral("t_cb"), {10, 130, 100, 24}, QStringLiteral("Marcar")),
        w->spinner(QStringLiteral("t_ano"), {10, 170, 60, 24}, 1990, 2100),
    };
    QLineEdit* elsewhere = w->textBox(QStringLiteral("t_x"), {200, 10, 100, 23});
    ASSERT_TRUE(activate(w));
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().toStdString());
        elsewhere->setFocus(Qt::OtherFocusReason);
        const QImage without = c->grab().toImage();
        c->setFocus(Qt::OtherFocusReason); // as a dialog opening, Enter or a program step gives it
        ASSERT_TRUE(c->hasFocus());
        EXPECT_NE(c->grab().toImage(), without);
    }
    EXPECT_FALSE(w->testAttribute(Qt::WA_KeyboardFocusChange)) << "no Tab was pressed";
}
