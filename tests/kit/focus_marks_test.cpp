// Every control with the keyboard focus shows a mark, though no Tab was ever
// pressed in its window.
#include "kit/inputs.h"
#include "kit_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableView>

using namespace qev::kit;

TEST_F(KitTest, FocusedControlsShowAMarkWithoutATab)
{
    Window* w = shownWindow(QStringLiteral("Chamador"), {100, 100, 400, 260});
    const QStringList months = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro")};
    QStringListModel rows(months);
    QWidget* controls[] = {
        w->comboBox(QStringLiteral("t_mes"), {10, 10, 108, 300}, months),
        w->button(QStringLiteral("Bt_sim"), {10, 50, 100, 24}, QStringLiteral("Aplicar filtro"), {}, {}, true),
        w->button(QStringLiteral("BUTTON_2"), {10, 90, 100, 30}, QStringLiteral("Sair")),
        w->checkBox(QStringLiteral("t_cb"), {10, 130, 100, 24}, QStringLiteral("Marcar")),
        w->spinner(QStringLiteral("t_ano"), {10, 170, 60, 24}, 1990, 2100),
        w->listBox(QStringLiteral("Anexos"), {200, 50, 150, 60}, months),
        w->grid(QStringLiteral("Grid_1"), {200, 120, 150, 100}, &rows),
    };
    QLineEdit* elsewhere = w->textBox(QStringLiteral("t_x"), {200, 10, 100, 23});
    ASSERT_TRUE(activate(w));
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().toStdString());
        elsewhere->setFocus(Qt::OtherFocusReason);
        const QImage without = c->grab().toImage();
        c->setFocus(Qt::OtherFocusReason); // as a dialog opening, Enter or a program step gives it
        ASSERT_TRUE(c->hasFocus());
        const QImage with = c->grab().toImage();
        EXPECT_NE(with, without);
        if (qobject_cast<QAbstractItemView*>(c)) {
            // A selected row hides the item's own mark: the frame is lit.
            const QPoint edge(0, c->height() / 2);
            const QColor lit = c->palette().color(QPalette::Highlight);
            EXPECT_EQ(with.pixelColor(edge), lit);
            EXPECT_NE(without.pixelColor(edge), lit);
        }
    }
    EXPECT_FALSE(w->testAttribute(Qt::WA_KeyboardFocusChange)) << "no Tab was pressed";
}
