// Start-up on a program folder: what the main window shows for the data and
// settings files found there; the settings defaults across two starts; the
// second instance; the end of the run.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program_state.h"
#include "register/cp1252.h"
#include "startup_fixture.h"
#include "support/fifo_watchdog.h"
#include "support/recording_sink.h"
#include "support/rewriting_program.h"
#include "ui/grid_model.h"

using namespace qev;
using namespace Qt::StringLiterals;
using namespace qev::test;

namespace {

QString caption(const QString& control)
{
    return kit::get(QStringLiteral("Form_Main"), control, kit::Prop::Caption).toString();
}

QStringList gridNames()
{
    auto* grid = static_cast<QTableView*>(kit::control(QStringLiteral("Form_Main"), QStringLiteral("Grid_1")));
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 1).data().toString() + u'|' + grid->model()->index(r, 2).data().toString();
    return out;
}

const std::vector<std::string> kThree = {
    employeeLine(1, "CARLA MENDES", "2000-03-15"),
    employeeLine(2, "ANDRE SOUZA", "2001-07-02"),
    employeeLine(3, "BRUNO LIMA", "1998-11-30"),
};

} // namespace

TEST_F(StartupTest, MainWindowShowsTheFolder)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines; // empty: no data file
        std::optional<std::string> ini; // nullopt: no settings file
        QStringList rows;               // name|admission, in grid order
        int ordena;
        QString filter;
        QString count;
    };
    const Case cases[] = {
        {"no data file", {}, std::nullopt, {u"|"_s}, 1, u" Nenhum"_s, u" Qtd. Cadastrados: 0"_s},
        {"three employees by name", kThree, std::nullopt,
         {u"ANDRE SOUZA|02/07/2001"_s, u"BRUNO LIMA|30/11/1998"_s, u"CARLA MENDES|15/03/2000"_s}, 1,
         u" Nenhum"_s, u" Qtd. Cadastrados: 3"_s},
        {"ORDENACAO=2", kThree, "[GERAL]\r\nORDENACAO=2\r\n",
         {u"BRUNO LIMA|30/11/1998"_s, u"CARLA MENDES|15/03/2000"_s, u"ANDRE SOUZA|02/07/2001"_s}, 2,
         u" Nenhum"_s, u" Qtd. Cadastrados: 3"_s},
        {"March 2000 with a match", kThree, "[GERAL]\r\nFILTRAGEM=200003\r\n", {u"CARLA MENDES|15/03/2000"_s}, 1,
         u" 03-Marco/2000"_s, u" Qtd. Cadastrados: 3"_s},
        {"March 2000 without a match", {kThree[1], kThree[2]}, "[GERAL]\r\nFILTRAGEM=200003\r\n", {u"|"_s}, 1,
         u" 03-Marco/2000"_s, u" Qtd. Cadastrados: 2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TempFolder dir;
        if (!c.lines.empty())
            dir.write("QEVCLI.dat", dataFile(c.lines));
        if (c.ini)
            dir.write("QEVCLI.ini", *c.ini);
        ASSERT_TRUE(start(dir.file("qevcli")));

        EXPECT_EQ(gridNames(), c.rows);
        EXPECT_EQ(kit::get(u"Form_Main"_s, u"ordena"_s, kit::Prop::Value).toInt(), c.ordena);
        EXPECT_EQ(caption(u"Filtro_LT"_s), c.filter);
        EXPECT_EQ(caption(u"Totcad"_s), c.count);
        EXPECT_EQ(caption(u"USU"_s), u"Usuário : Não Configurado - Clique aqui para configurar."_s);
        // Row 1 is current and shown in the record form, unless the grid
        // holds only the placeholder row.
        const bool placeholder = c.rows == QStringList{u"|"_s};
        EXPECT_EQ(kit::get(u"Form_Main"_s, u"Grid_1"_s, kit::Prop::CurrentRow).toInt(), placeholder ? 0 : 1);
        const QString firstName = placeholder ? QString() : c.rows.front().section(u'|', 0, 0);
        EXPECT_EQ(kit::get(u"Form_Main"_s, u"t_nome"_s, kit::Prop::Value).toString().trimmed(), firstName);
        // Nobody listed: no list of the form has an item chosen.
        if (placeholder) {
            EXPECT_EQ(kit::get(u"Form_Main"_s, u"t_rcor"_s, kit::Prop::CurrentRow).toInt(), 0);
        }
        EXPECT_FALSE(kit::get(u"Form_Main"_s, u"t_codi"_s, kit::Prop::Visible).toBool());
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(StartupTest, SettingsDefaultsComeAtTheSecondStartOfAnEmptyFile)
{
    // Missing: created empty, defaults only at the next start.
    ASSERT_TRUE(start(program(), false));
    EXPECT_TRUE(folder.exists("QEVCLI.ini"));
    EXPECT_EQ(folder.read("QEVCLI.ini"), "");
    TearDown();
    SetUp();
    ASSERT_TRUE(start(program(), false));
    EXPECT_NE(folder.read("QEVCLI.ini").find("ORDENACAO=1\r\n"), std::string::npos);
    EXPECT_EQ(caption(u"Filtro_LT"_s), u" Nenhum"_s);
}

// All unreadable lines of one load in one box: their count and the first
// twenty line numbers. Lines of blanks alone are skipped without a word.
TEST_F(StartupTest, UnreadableLinesAreShownTogetherOnce)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        QString says; // "": no box
        QString count;
    };
    std::vector<std::string> many = {kThree[0]};
    QStringList first20;
    for (int i = 0; i < 25; ++i) {
        many.push_back("bad " + std::to_string(i));
        if (i < 20)
            first20 << QString::number(2 + 2 * i);
        many.push_back(i % 2 ? "" : "  \t ");
    }
    const Case cases[] = {
        {"one", {kThree[0], "not a record", kThree[1]}, u"Erro de leitura na linha 2 ("_s, u" Qtd. Cadastrados: 2"_s},
        {"25 among blank lines", many, u"Erro de leitura em 25 linhas: "_s + first20.join(u", "_s) + u" (e mais 5)\r\n"_s,
         u" Qtd. Cadastrados: 1"_s},
        {"blank lines only", {kThree[0], "", "   ", kThree[1], "\t"}, {}, u" Qtd. Cadastrados: 2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        folder.write("QEVCLI.dat", dataFile(c.lines));
        ASSERT_TRUE(start(program(), false));
        EXPECT_EQ(caption(u"Totcad"_s), c.count);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Information);
        EXPECT_TRUE(boxes()[0].text.startsWith(c.says)) << boxes()[0].text.toStdString();
    }
}

TEST_F(StartupTest, ConventionsComeBeforeAnythingStartUpReports)
{
    // Failures reported at start-up are logged with the run's date format,
    // so the conventions must be in place before the first report.
    QStringList seen;
    ui::StartupHooks hooks;
    hooks.conventionsSet = [&] { seen << u"conventions"_s + (boxes().empty() ? u""_s : u" after a box"_s); };
    hooks.unreadableLines = [&](const std::string&, const std::vector<UnreadableLine>&) { seen << u"unreadable"_s; };
    hooks.mainWindowActivated = [&] { seen << u"activated"_s; };

    folder.write("QEVCLI.dat", kThree[0] + "\r\nnot a record\r\n");
    ASSERT_TRUE(ui::startUp(program(), {}, hooks));
    ui::activateWindows(hooks);
    EXPECT_EQ(seen, (QStringList{u"conventions"_s, u"unreadable"_s, u"activated"_s}));

    TearDown();
    SetUp();
    seen.clear();
    EXPECT_FALSE(ui::startUp(program(), {.another = true}, hooks)); // another instance
    EXPECT_EQ(seen, QStringList{u"conventions"_s});
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(StartupTest, QtsOwnTextsAreInPortuguese)
{
    ASSERT_TRUE(start(program()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"Cancelar"_s);
    // The system's page preview beside our own boxes.
    QPrintPreviewDialog preview;
    auto* fit = preview.findChild<QAction*>(u"fitPageAction"_s);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->text(), u"Ajustar à página"_s);
}

TEST_F(StartupTest, SecondInstanceOfTheSameFileIsRefused)
{
    {
        ui::InstanceLock first(program());
        ASSERT_FALSE(first.anotherInstance());
        ui::InstanceLock second(program());
        EXPECT_TRUE(second.anotherInstance());
        TempFolder elsewhere;
        EXPECT_FALSE(ui::InstanceLock(elsewhere.file("qevcli")).anotherInstance()); // a copy in another folder

        EXPECT_FALSE(ui::startUp(program(), second.check()));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Stop);
        EXPECT_EQ(boxes()[0].title, u"Interrompido"_s);
        EXPECT_EQ(boxes()[0].text, u"Programa já está em execução"_s);
        EXPECT_TRUE(kit::windowNames().isEmpty());
        EXPECT_FALSE(folder.exists("QEVCLI.ini")); // nothing read or created
    }
    // The lock goes with its holder.
    EXPECT_FALSE(ui::InstanceLock(program()).anotherInstance());
}

// Without a private folder for the lock the run does not start: the stop
// box says why, and nothing is created or read.
TEST_F(StartupTest, RunWithoutTheInstanceLockIsRefused)
{
    TempFolder places;
    ::mkdir(places.file("tmp").c_str(), 01777);
    const std::string planted = places.file("tmp/qevcli-" + std::to_string(::geteuid()));
    ASSERT_EQ(::mkdir(planted.c_str(), 0777), 0);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    const ui::InstanceLock lock(program(), {"", places.file("tmp"), ""});
    ASSERT_FALSE(lock.check().unlocked.empty());

    EXPECT_FALSE(ui::startUp(program(), lock.check()));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes()[0].title, u"Interrompido"_s);
    EXPECT_TRUE(boxes()[0].text.startsWith(u"Não há pasta privada deste usuário para a trava"_s)) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains(QString::fromStdString(planted + ": pertence a outro usuário")));
    EXPECT_TRUE(kit::windowNames().isEmpty());
    EXPECT_FALSE(folder.exists("QEVCLI.ini"));
}

TEST_F(StartupTest, RunningProgramHoldsItsLockAgainstAnotherProcess)
{
    // The real program, copied alone into the folder, as a user starts it.
    const std::string copy = folder.file("qevcli");
    std::filesystem::copy_file(QEVCLI_BINARY, copy);
    folder.write("QEVCLI.dat", kThree[0]);
    QProcess running;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    running.setProcessEnvironment(env);
    running.start(QString::fromStdString(copy), {});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::InstanceLock(copy).anotherInstance(); }, 30000));

    TempFolder other;
    std::filesystem::copy_file(QEVCLI_BINARY, other.file("qevcli"));
    EXPECT_FALSE(ui::InstanceLock(other.file("qevcli")).anotherInstance());

    running.kill();
    running.waitForFinished();
    EXPECT_FALSE(ui::InstanceLock(copy).anotherInstance()); // no stale lock after a kill
}

TEST_F(StartupTest, ExitEndsTheRunWithoutWritingAFile)
{
    folder.write("QEVCLI.dat", kThree[0] + "\r\n" + kThree[1] + "\r\n");
    folder.write("QEVCLI.ini", "[GERAL]\r\nORDENACAO=2\r\n");
    const auto stamp = std::filesystem::last_write_time(folder.file("QEVCLI.dat"));
    const std::string dat = folder.read("QEVCLI.dat");
    const std::string ini = folder.read("QEVCLI.ini");
    ASSERT_TRUE(start(program()));
    ASSERT_NE(kit::findWindow(u"JanTempor"_s), nullptr);

    ui::SAIRGERAL();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kit::findWindow(u"Form_Main"_s), nullptr);
    EXPECT_TRUE(kit::windowNames().isEmpty()); // every window went with it
    EXPECT_EQ(folder.read("QEVCLI.dat"), dat);
    EXPECT_EQ(folder.read("QEVCLI.ini"), ini);
    EXPECT_EQ(std::filesystem::last_write_time(folder.file("QEVCLI.dat")), stamp);
    EXPECT_TRUE(boxes().empty());

    // The close box ends the run the same way.
    TearDown();
    SetUp();
    ASSERT_TRUE(start(program()));
    kit::window(u"Form_Main"_s).close();
    EXPECT_TRUE(kit::windowNames().isEmpty());
    EXPECT_EQ(folder.read("QEVCLI.dat"), dat);
}

// A data file this user cannot write: one box at start-up says so, and the
// register is still loaded and shown.
TEST_F(StartupTest, UnwritableDataFileIsToldOnceAtStartUp)
{
    struct Case {
        const char* what;
        bool dataFile;
        mode_t mode;
        bool told;
    };
    const Case cases[] = {
        {"writable file", true, 0644, false},
        {"read-only file", true, 0444, true},
        {"no file yet", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TempFolder dir;
        if (c.dataFile) {
            dir.write("QEVCLI.dat", dataFile(kThree));
            ASSERT_EQ(::chmod(dir.file("QEVCLI.dat").c_str(), c.mode), 0);
        }
        ASSERT_TRUE(start(dir.file("qevcli")));
        EXPECT_EQ(caption(u"Totcad"_s), c.dataFile ? u" Qtd. Cadastrados: 3"_s : u" Qtd. Cadastrados: 0"_s);
        if (!c.told) {
            EXPECT_TRUE(boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Information);
        EXPECT_EQ(boxes()[0].title, u"Informação"_s);
        EXPECT_EQ(boxes()[0].text, toQString(dataFileReadOnlyMessage(dir.file("QEVCLI.dat"))));
        EXPECT_EQ(gridNames().size(), 3);
    }
}

// A FIFO or a device in place of the data or settings file is never waited
// on: start-up goes on (so the instance lock is not held forever), the file
// counts as unreadable and later writes leave it alone.
TEST_F(StartupTest, DataOrSettingsFileThatIsNoRegularFileNeverBlocks)
{
    const QString datError = u"Erro de Leitura\r\nNao foi possivel abrir: "_s;
    const QString iniError = u"Error opening a file INI. DOS ERROR: %1"_s.arg(EINVAL);
    struct Case {
        const char* what;
        bool datFifo, iniFifo, datDevice;
    };
    const Case cases[] = {
        {"FIFO data file", true, false, false},
        {"FIFO settings file", false, true, false},
        {"both FIFOs", true, true, false},
        {"device as data file", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TempFolder dir;
        const std::string dat = dir.file("QEVCLI.dat"), ini = dir.file("QEVCLI.ini");
        if (c.datFifo) {
            ASSERT_EQ(::mkfifo(dat.c_str(), 0600), 0);
        } else if (c.datDevice) {
            ASSERT_EQ(::symlink("/dev/zero", dat.c_str()), 0);
        } else {
            dir.write("QEVCLI.dat", dataFile(kThree));
        }
        if (c.iniFifo) {
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        }

        FifoWatchdog watchdog({dat, ini});
        const bool started = start(dir.file("qevcli"));
        EXPECT_FALSE(watchdog.hadToFree()) << "start-up waited on a FIFO";
        ASSERT_TRUE(started);

        QStringList texts;
        for (const auto& box : boxes())
            texts << box.text;
        QStringList expected;
        if (c.iniFifo)
            expected << iniError; // once, not once per key
        if (c.datFifo || c.datDevice)
            expected << datError + QString::fromStdString(dat);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(caption(u"Totcad"_s), c.datFifo || c.datDevice ? u" Qtd. Cadastrados: 0"_s
                                                                 : u" Qtd. Cadastrados: 3"_s);

        // Later writes are refused and the files stay what they were.
        RecordingSink sink;
        ProgramState& st = ui::app().state;
        EXPECT_EQ(writeDataFile(st.ARQLEI, st.MATGERAL, sink, {false}), !(c.datFifo || c.datDevice));
        EXPECT_EQ(st.settings(sink).WRITEINIMYSQ("GERAL", "ORDENACAO", "2"), !c.iniFifo);
        struct stat sb {};
        ASSERT_EQ(::lstat(dat.c_str(), &sb), 0);
        EXPECT_EQ(S_ISFIFO(sb.st_mode), c.datFifo);
        EXPECT_EQ(S_ISLNK(sb.st_mode), c.datDevice);
        ASSERT_EQ(::lstat(ini.c_str(), &sb), 0);
        EXPECT_EQ(S_ISFIFO(sb.st_mode), c.iniFifo);
    }
}

// Another program that keeps writing the data file in place while the
// program starts: a box says so, the register stays empty and nothing is
// written over the file in this run.
TEST_F(StartupTest, ADataFileAnotherProgramKeepsWritingIsNeitherLoadedNorWritten)
{
    const std::string a = dataFile(kThree);
    const std::string b = dataFile({employeeLine(1, "CARLA MENDEZ", "2000-03-15"),
                                    employeeLine(2, "ANDRE SOUSA", "2001-07-02"),
                                    employeeLine(3, "BRUNA LIMA", "1998-11-30")});
    ASSERT_EQ(a.size(), b.size());
    folder.write("QEVCLI.dat", a);
    const std::string dat = folder.file("QEVCLI.dat");
    RewritingProgram writer(dat, b, a);
    const bool started = start(program());
    writer.stop();
    ASSERT_TRUE(started);

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes()[0].text, toQString(dataFileChangingMessage(dat)));
    EXPECT_EQ(caption(u"Totcad"_s), u" Qtd. Cadastrados: 0"_s);

    const std::string left = folder.read("QEVCLI.dat");
    ASSERT_TRUE(left == a || left == b);
    RecordingSink sink;
    ProgramState& st = ui::app().state;
    EXPECT_FALSE(writeDataFile(st.ARQLEI, st.MATGERAL, sink, {false}));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, dataFileWriteBlockedMessage());
    EXPECT_EQ(folder.read("QEVCLI.dat"), left);
}

// Temporary copies that a killed save left beside the data and settings
// files go at start-up, once this run holds the instance lock; nothing else
// is touched.
TEST_F(StartupTest, StaleTemporariesOfTheWriterAreRemoved)
{
    const std::vector<std::string> stale = {"QEVCLI.dat.tmpAb12Cd", "QEVCLI.dat.tmp000000", "QEVCLI.ini.tmp9zZ0aa"};
    const std::vector<std::string> kept = {"QEVCLI.dat.tmpABCDE", "QEVCLI.dat.tmpABCDEFG", "QEVCLI.dat.tmpAB-12C",
                                           "Outro.dat.tmp123456", "QEVCLI.dat.bak", "QEVCLI.dat.tmpLNK123"};
    folder.write("QEVCLI.dat", dataFile(kThree));
    folder.write("alvo", "keep");
    for (const std::string& name : stale)
        folder.write(name, std::string(3000, 'x'));
    for (const std::string& name : kept)
        if (name != "QEVCLI.dat.tmpLNK123")
            folder.write(name, "keep");
    ASSERT_EQ(::symlink(folder.file("alvo").c_str(), folder.file("QEVCLI.dat.tmpLNK123").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.file("QEVCLI.dat.tmpDIR123").c_str(), 0700), 0);

    // Another instance runs: it may be writing them.
    EXPECT_FALSE(ui::startUp(program(), {.another = true}));
    for (const std::string& name : stale)
        EXPECT_TRUE(folder.exists(name)) << name;

    TearDown();
    SetUp();
    ASSERT_TRUE(start(program(), false));
    for (const std::string& name : stale)
        EXPECT_FALSE(folder.exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(folder.read(name), "keep") << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("QEVCLI.dat.tmpDIR123")));
    EXPECT_EQ(caption(u"Totcad"_s), u" Qtd. Cadastrados: 3"_s);
}

// A settings value beyond 4 KiB is cut when read; a huge client name
// neither stalls start-up nor breaks the user label.
TEST_F(StartupTest, HugeSettingsValueIsCut)
{
    const std::string huge(64 << 20, 'N');
    folder.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=" + huge + "\r\nORDENACAO=2\r\nNOMESERVIDO=  " +
                                   std::string(5000, 'S') + "   \r\n");
    folder.write("QEVCLI.dat", dataFile(kThree));
    ASSERT_TRUE(start(program()));
    const ProgramState& st = ui::app().state;
    EXPECT_EQ(st.EMPRESA_NOME, std::string(kMaxSettingValue, 'N'));
    EXPECT_EQ(st.ESCRITO_NOME, std::string(kMaxSettingValue, 'S'));
    EXPECT_EQ(st.ORDEM_ATUAL, "2");
    EXPECT_EQ(caption(u"USU"_s), u"Usuário : "_s + QString(int(kMaxSettingValue), u'N'));
    kit::Window& main = kit::window(u"Form_Main"_s);
    EXPECT_FALSE(main.grab().isNull()); // the label laid out and painted
    EXPECT_TRUE(boxes().empty());
}
