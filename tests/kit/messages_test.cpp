// The message-box service as tests script it: kinds, titles, texts, answers.
#include "kit_fixture.h"
#include "register/cp1252.h"
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

using namespace qev::kit;
using qev::BoxAnswer;
using qev::BoxKind;

TEST_F(KitTest, BoxesAreRecordedWithTheirFixedTitles)
{
    ScriptedBoxes boxes;
    struct Case {
        BoxKind kind;
        QString title;
        QString shownTitle;
    };
    const Case cases[] = {
        {BoxKind::Information, {}, QStringLiteral("Informação")},
        {BoxKind::Stop, {}, QStringLiteral("Interrompido")},
        {BoxKind::Exclamation, {}, QStringLiteral("Alerta")},
        {BoxKind::Question, {}, QString()},
        {BoxKind::Information, QStringLiteral("Atenção"), QStringLiteral("Atenção")},
        {BoxKind::Question, QStringLiteral("Confirmacao"), QStringLiteral("Confirmacao")},
    };
    for (const Case& c : cases)
        MessageService::instance().show(c.kind, c.title, QStringLiteral("texto"));
    ASSERT_EQ(boxes.shown().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(boxes.shown()[i].kind, cases[i].kind) << i;
        EXPECT_EQ(boxes.shown()[i].title, cases[i].shownTitle) << i;
        EXPECT_EQ(boxes.shown()[i].text, QStringLiteral("texto")) << i;
    }
}

TEST_F(KitTest, CoreSideTextsArriveAsCp1252)
{
    ScriptedBoxes boxes;
    qev::MessageSink& sink = MessageService::instance();
    sink.show(BoxKind::Stop, std::string(), qev::cp1252FromUtf8("Programa já está em execução\r\n€"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Interrompido"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Programa já está em execução\r\n€"));
}

TEST_F(KitTest, QueuedAnswersAreGivenInOrder)
{
    ScriptedBoxes boxes;
    boxes.answer(BoxAnswer::No);
    boxes.answer(BoxAnswer::Yes);
    boxes.answer(BoxAnswer::No); // taken by the information box, which can only say Ok
    EXPECT_FALSE(askYesNo(QStringLiteral("a")));
    EXPECT_TRUE(askYesNo(QStringLiteral("b")));
    EXPECT_EQ(MessageService::instance().show(BoxKind::Information, QString(), QStringLiteral("c")),
              BoxAnswer::Ok);
    // Nothing queued: the default button, Yes.
    EXPECT_TRUE(askYesNo(QStringLiteral("d")));
    EXPECT_EQ(boxes.shown().size(), 4u);
}

TEST_F(KitTest, TheWindowUnderRealBoxesTakesTheKeysAgainWhenTheyClose)
{
    Window* w = shownWindow(QStringLiteral("Dono"));
    ASSERT_TRUE(activate(w));
    // Each box is answered with Return as soon as it shows.
    int seen = 0;
    std::function<void()> answer = [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == w) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++seen;
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(MessageService::instance().show(BoxKind::Information, QString(), QStringLiteral("feito")),
              BoxAnswer::Ok);
    // A second box right after the first, before the activation given back
    // has arrived (as "Exclusao abandonada" follows a "Não").
    QTimer::singleShot(0, answer);
    EXPECT_EQ(MessageService::instance().show(BoxKind::Information, QString(), QStringLiteral("de novo")),
              BoxAnswer::Ok);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000));
}

// Names from the settings and the register may hold "<" and "&": labels and
// boxes show them as written, never as markup.
TEST_F(KitTest, LabelsAndBoxesShowMarkupAsText)
{
    const QString texts[] = {QStringLiteral("A<B COMERCIO & CIA"), QStringLiteral("<b>X</b>"),
                             QStringLiteral("<i>a</i> &amp; b")};
    // Shown as text, a label needs at least the width of all its characters.
    const auto showsWhole = [](const QLabel* label) {
        return label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
    };
    Window* w = shownWindow(QStringLiteral("Rotulos"));
    QLabel* made = w->label(QStringLiteral("feito"), {0, 0, 280, 20}, texts[0]);
    QLabel* set = w->label(QStringLiteral("mudado"), {0, 30, 280, 20}, QString());
    ASSERT_TRUE(activate(w));
    EXPECT_TRUE(showsWhole(made));
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (Prop prop : {Prop::Caption, Prop::Value}) {
            w->set(QStringLiteral("mudado"), prop, text);
            EXPECT_EQ(set->text(), text);
            EXPECT_TRUE(showsWhole(set));
        }
    }

    // A real box, looked at while it shows.
    bool whole = false;
    std::function<void()> look = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, look);
            return;
        }
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            whole = showsWhole(label);
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(0, look);
    MessageService::instance().show(BoxKind::Information, QString(), texts[1]);
    EXPECT_TRUE(whole);
}

// Return takes a real question's default button: Yes, or No for a question
// asked with No as its default; scripted, an unanswered one takes it too.
TEST_F(KitTest, AQuestionTakesItsDefaultButton)
{
    Window* w = shownWindow(QStringLiteral("Dono"));
    ASSERT_TRUE(activate(w));
    std::function<void()> answer = [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == w) {
            QTimer::singleShot(10, answer);
            return;
        }
        QTest::keyClick(box, Qt::Key_Return);
    };
    MessageService& service = MessageService::instance();
    QTimer::singleShot(0, answer);
    EXPECT_EQ(service.askNoByDefault(std::string(), "Substituir?"), BoxAnswer::No);
    QTimer::singleShot(0, answer);
    EXPECT_EQ(service.show(BoxKind::Question, QString(), QStringLiteral("Gravar?")), BoxAnswer::Yes);

    ScriptedBoxes boxes;
    EXPECT_EQ(service.askNoByDefault(std::string(), "Substituir?"), BoxAnswer::No);
    boxes.answer(BoxAnswer::Yes);
    EXPECT_EQ(service.askNoByDefault(std::string(), "Substituir?"), BoxAnswer::Yes);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Question);
}
