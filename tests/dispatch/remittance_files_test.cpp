// Remittance files: names, bytes, the folder rules and every outcome of a
// generation pass, on a temporary folder.
#include <csignal>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "app/program_state.h"
#include "dispatch/remittance_files.h"
#include "register/cp1252.h"
#include "register/safe_file.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace qev::dispatch {
namespace {

using test::RecordingSink;
using test::TempFolder;

// Builds a Record whose three text fields are, in order, the code, the name and the admission
// date; cadFileName takes the name and the admission from it, and the code never appears in the
// file names these tests expect.
Record recordOf(const std::string& code, const std::string& name, const std::string& admission)
{
    Record r;
    r.appendText(code);
    r.appendText(name);
    r.appendText(admission);
    return r;
}

// Answers questions from a queue (Yes when it runs dry).
class AnsweringSink : public RecordingSink {
public:
    // Answers handed out to Question boxes, front first; boxes of any other kind take none of
    // them.
    std::deque<BoxAnswer> answers;
    // Records every box through the base sink, then answers: Ok for a box that is not a question,
    // the next queued answer for a question, and Yes once the queue is empty. Example: with
    // answers {No}, a first question gets No and a second one Yes, which is how a test declines
    // the folder creation once and accepts it on the next pass.
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override
    {
        RecordingSink::show(kind, title, text);
        if (kind != BoxKind::Question)
            return BoxAnswer::Ok;
        if (answers.empty())
            return BoxAnswer::Yes;
        const BoxAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Copies the text of every recorded box in the order shown, so a test can compare a pass's
    // whole run of messages at once.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            out.push_back(b.text);
        return out;
    }
};

// statIdentity, counted.
std::size_t identityLookups = 0;
// Bumps identityLookups on each call and then defers to statIdentity; a test zeroes the counter
// before a pass and afterwards bounds how many lookups that pass made.
std::optional<FileId> countedIdentity(const std::string& path)
{
    ++identityLookups;
    return statIdentity(path);
}

// statIdentity; once `lastFile` has been written (its second lookup) the
// output folder is moved away, before the pass syncs it.
std::string folderToMove, lastFile;
// Global, so it outlives each test; a test using identityThenMoveFolder sets it back to zero
// first.
int lastFileLookups = 0;
std::optional<FileId> identityThenMoveFolder(const std::string& path)
{
    const auto id = statIdentity(path);
    // The first lookup of lastFile comes before its write and the second after it, so the rename
    // happens only once the last file exists, leaving the folder's path missing when the pass
    // later syncs it.
    if (path == lastFile && ++lastFileLookups == 2)
        std::filesystem::rename(folderToMove, folderToMove + ".moved");
    return id;
}

// Success box for a pass that wrote one file; the total at its end is the count of files written.
const std::string kSuccess1 = "Cadastro(s) gravado(s) com sucesso: \r\n\r\nTotal : 1";
// Failure prefix; a pass adds "\r\n\r\n" and the path when the failing file has one, and shows the
// prefix alone when the name itself was refused.
const std::string kCreateError = "Erro na criacao do arquivo de cadastro";

class RemittanceFiles : public ::testing::Test {
protected:
    // The program folder stands for the program's own folder and holds QEVCLI.ini, where a pass
    // stores its folder; the company number is the first part of every file name.
    void SetUp() override
    {
        st.PDIREXE = program.path();
        st.CCFGFILE = program.file("QEVCLI.ini");
        st.EMPRESA_CNPJ = "11222333000181";
    }
    // An employee whose stored line is `line`.
    void add(const std::string& name, const std::string& admission, std::string line = {})
    {
        // The code is the employee's 1-based position in the register, so ticking {2} picks the
        // second add and GLOBALARX lists 2 for it.
        const std::string code = std::to_string(st.MATGERAL.size() + 1);
        // Without an explicit line, the stored line is the three values quoted and
        // comma-separated; these are the bytes the employee's file receives.
        if (line.empty())
            line = "'" + code + "','" + name + "','" + admission + "'";
        st.MATGERAL.append(recordOf(code, name, admission), line);
    }
    // Every pass shares the fixture's lists and sink, so several passes in one test see each
    // other's entries and boxes, and every identity lookup is counted.
    bool pass(const std::string& folder, std::vector<std::size_t> ticked)
    {
        return GERACADASTRO(st, folder, ticked, lists, sink, countedIdentity);
    }
    std::string ini() const { return program.read("QEVCLI.ini"); }

    TempFolder program, out;
    ProgramState st;
    RemittanceLists lists;
    AnsweringSink sink;
};

TEST(RemittanceNames, DateAndNameTable)
{
    // An empty file means cadFileName refuses the name.
    struct Case {
        std::string number, name, admission, file; // empty file: refused
    };
    // Names follow number_DD-MM-YYYY_name.cad with blanks and tabs trimmed from number and name; a
    // blank, all-zero, impossible (30 February) or empty admission becomes the same blank date,
    // and a name or number with a slash, backslash, NUL, TAB, other control byte or DEL is
    // refused. Example: 2019-05-10 becomes 10-05-2019.
    const Case cases[] = {
        {"11222333000181", "JOS\xC9 DA SILVA", "2019-05-10", "11222333000181_10-05-2019_JOS\xC9 DA SILVA.cad"},
        {" \t11222333000181  ", "  ANA  ", "2001-12-31", "11222333000181_31-12-2001_ANA.cad"},
        {"110010001063", "ANA", "    -  -  ", "110010001063_  -  -    _ANA.cad"},
        {"110010001063", "ANA", "0000-00-00", "110010001063_  -  -    _ANA.cad"},
        {"110010001063", "ANA", "2019-02-30", "110010001063_  -  -    _ANA.cad"},
        {"110010001063", "ANA", "", "110010001063_  -  -    _ANA.cad"},
        {"110010001063", "ANA/../../etc", "2019-05-10", ""},
        {"110010001063", "ANA\\B", "2019-05-10", ""},
        {"110010001063", std::string("AN\0A", 4), "2019-05-10", ""},
        {"110010001063", "AN\tA", "2019-05-10", ""},
        {"110010001063", "ANA\x1F", "2019-05-10", ""},
        {"110010001063", "ANA\x7F", "2019-05-10", ""},
        {"11/222", "ANA", "2019-05-10", ""},
        {"11\x01" "222", "ANA", "2019-05-10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cadFileName(c.number, recordOf("1", c.name, c.admission)), c.file);
    }
    // On disk the name is UTF-8; the root keeps its one slash.
    EXPECT_EQ(diskPath("/tmp/rem", "JOS\xC9.cad"), "/tmp/rem/JOS\xC3\x89.cad");
    // Joining on the root gives "/a.cad", not "//a.cad".
    EXPECT_EQ(diskPath("/", "a.cad"), "/a.cad");
    EXPECT_EQ(INVERTE("2019-05-10"), "10-05-2019");
    // COMPLE_TA drops the blanks around the text, then pads with blanks or cuts to the width: "
    // ab  " to 4 gives "ab  ", and "abcdef" to 3 gives "abc".
    EXPECT_EQ(COMPLE_TA("  ab  ", 4), "ab  ");
    EXPECT_EQ(COMPLE_TA("abcdef", 3), "abc");
}

TEST(RemittanceNames, FolderRules)
{
    // Only one trailing slash is removed, so "//" keeps one, and the root stays "/".
    EXPECT_EQ(withoutTrailingSlash("/tmp/rem/"), "/tmp/rem");
    EXPECT_EQ(withoutTrailingSlash("/tmp/rem//"), "/tmp/rem/");
    EXPECT_EQ(withoutTrailingSlash("/"), "/");
    TempFolder f;
    // Recorded to prove below that LISDIR checks a path without changing the working folder.
    const std::string cwd = std::filesystem::current_path();
    EXPECT_TRUE(LISDIR(f.path()));
    f.write("plain", "x");
    // LISDIR is true only for an existing folder: a regular file, a missing path and the empty
    // string all give false.
    EXPECT_FALSE(LISDIR(f.file("plain")));
    EXPECT_FALSE(LISDIR(f.file("missing")));
    EXPECT_FALSE(LISDIR(""));
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST_F(RemittanceFiles, GoldenBytesAndLists)
{
    int error = 0;
    std::string golden;
    // The golden file's bytes are exactly what the second employee's stored line must produce.
    ASSERT_TRUE(readWholeFile(QEV_TEST_DATA_DIR "/dispatch/employee_0042.cad", golden, error));
    add("ANA", "2018-01-02");
    // The stored line with blanks, a TAB and a line break around it.
    add("JOS\xC9 DA SILVA", "2019-05-10", " \t\r\n" + golden + "   ");
    // The written file must equal golden, so the blanks, tab, CR and LF around the stored line are
    // stripped before writing.
    ASSERT_TRUE(pass(out.path(), {2}));
    // The stored name's single accented byte becomes two UTF-8 bytes in the name on disk, as
    // diskPath showed.
    const std::string name = "11222333000181_10-05-2019_JOS\xC3\x89 DA SILVA.cad";
    EXPECT_EQ(out.read(name), golden);
    // GLOBALARQ holds the full path and GLOBALARX the register position of each written file, in
    // step.
    EXPECT_EQ(lists.GLOBALARQ, std::vector<std::string>{out.file(name)});
    EXPECT_EQ(lists.GLOBALARX, std::vector<std::size_t>{2});
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kSuccess1});
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Exclamation);
    EXPECT_EQ(sink.boxes[0].title, "Resultado");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
}

TEST_F(RemittanceFiles, FolderIsStoredBeforeAnyFileAndWithoutItsSlash)
{
    add("ANA", "2018-01-02");
    // Nothing ticked: the folder is still stored and kept.
    EXPECT_FALSE(pass("  " + out.path(), {}));
    // With no employee ticked the pass returns false and says why, but only after storing the
    // folder.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Nenhum Cadastro gravado \r\n\r\nNao ha itens marcados na grade"});
    // out.path() ends in a slash here; the stored folder is that path without it, and the leading
    // blanks passed in are trimmed as well.
    const std::string folder = out.path().substr(0, out.path().size() - 1);
    EXPECT_EQ(st.CDESTINPATH, folder);
    EXPECT_EQ(ini(), "[Geral]\r\nPASTAGRAVAC=" + folder + "\r\n");
    // A failing file still finds the folder stored.
    TempFolder other;
    // Register position 2, with a slash in its name, so the pass fails on the name; the new folder
    // is nonetheless already in the ini.
    st.MATGERAL.append(recordOf("9", "B/C", "2018-01-02"), "'9'");
    EXPECT_FALSE(pass(other.path(), {2}));
    EXPECT_NE(ini().find("PASTAGRAVAC=" + other.path().substr(0, other.path().size() - 1) + "\r\n"),
              std::string::npos);
}

TEST_F(RemittanceFiles, EmptyFolderStops)
{
    add("ANA", "2018-01-02");
    st.CDESTINPATH = "/antes";
    // Blanks and tabs alone trim to an empty folder: the pass stops with a single Stop box, clears
    // the stored folder and writes nothing to the ini.
    EXPECT_FALSE(pass(" \t ", {1}));
    EXPECT_EQ(st.CDESTINPATH, "");
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
    EXPECT_EQ(sink.boxes[0].text, "A pasta destino nao foi informada");
    EXPECT_FALSE(program.exists("QEVCLI.ini") && !ini().empty());
}

TEST_F(RemittanceFiles, MissingFolderIsCreatedOnlyOnYes)
{
    add("ANA", "2018-01-02");
    const std::string folder = out.file("novo");
    // Declines the one creation question this pass asks.
    sink.answers = {BoxAnswer::No};
    EXPECT_FALSE(pass(folder + "/", {1}));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(sink.boxes[0].title, "Criar pasta?");
    // The question names the folder without its trailing slash.
    EXPECT_EQ(sink.boxes[0].text, "A pasta " + folder + " nao existe. Deseja cria-la? ");
    EXPECT_FALSE(out.exists("novo"));
    // The declined folder still reaches the program state, but not the ini.
    EXPECT_EQ(st.CDESTINPATH, folder);
    EXPECT_FALSE(program.exists("QEVCLI.ini") && !ini().empty());

    sink.boxes.clear();
    // The answer queue is now empty, so the question gets Yes and the folder is made before ANA's
    // file is written.
    EXPECT_TRUE(pass(folder, {1}));
    EXPECT_EQ(sink.texts().back(), kSuccess1);
    EXPECT_TRUE(out.exists("novo/11222333000181_02-01-2018_ANA.cad"));
    // One level only: a missing parent gives a file that cannot be created.
    sink.boxes.clear();
    // The question for a/b is answered Yes, yet only a folder whose parent exists gets made; the
    // pass goes on to the file, fails to create it and names its path.
    EXPECT_FALSE(pass(out.file("a/b"), {1}));
    EXPECT_EQ(sink.texts().back(), kCreateError + "\r\n\r\n" + out.file("a/b/11222333000181_02-01-2018_ANA.cad"));
    EXPECT_FALSE(out.exists("a"));
}

TEST_F(RemittanceFiles, RefusedNameEndsThePassAndKeepsEarlierFiles)
{
    add("ANA", "2018-01-02");
    add("B/C", "2018-01-02");
    add("DORA", "2018-01-02");
    // ANA is written, the refused B/C name ends the pass, and DORA is never tried.
    EXPECT_FALSE(pass(out.path(), {1, 2, 3}));
    // A refused name gives the bare failure text, with no path, in an Information box.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kCreateError});
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_TRUE(out.exists("11222333000181_02-01-2018_ANA.cad"));
    EXPECT_FALSE(out.exists("11222333000181_02-01-2018_DORA.cad"));
    EXPECT_FALSE(out.exists("B"));
    EXPECT_EQ(lists.GLOBALARX, std::vector<std::size_t>{1});
}

TEST_F(RemittanceFiles, FailedWritesAreNeitherCountedNorListed)
{
    add("ANA", "2018-01-02");
    add("BIA", "2018-01-02");
    // A folder under a regular file cannot be made, nor its files.
    out.write("plain", "x");
    // With plain a regular file, sub cannot be made under it after the Yes, and neither can ANA's
    // file; nothing is listed.
    EXPECT_FALSE(pass(out.file("plain/sub"), {1}));
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{
                                "A pasta " + out.file("plain/sub") + " nao existe. Deseja cria-la? ",
                                kCreateError + "\r\n\r\n" + out.file("plain/sub/11222333000181_02-01-2018_ANA.cad")}));
    EXPECT_TRUE(lists.GLOBALARQ.empty());

    // A file-size limit makes the second file's write fail half-way.
    sink.boxes.clear();
    // 4096 bytes, four times the 1024-byte limit set below, so CAIO's write fails part-way.
    std::string big(4096, 'x');
    st.MATGERAL.append(recordOf("3", "CAIO", "2018-01-02"), big);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    // Ignoring SIGXFSZ makes a write past the limit return an error instead of ending the test
    // process.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // In the order 1, 3, 2: ANA is written, CAIO fails part-way and ends the pass, so BIA is never
    // tried; the limit is put back right after so the checks below are not limited.
    const bool generated = pass(out.path(), {1, 3, 2});
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(generated);
    EXPECT_EQ(sink.texts(),
              std::vector<std::string>{kCreateError + "\r\n\r\n" + out.file("11222333000181_02-01-2018_CAIO.cad")});
    EXPECT_EQ(lists.GLOBALARX, std::vector<std::size_t>{1});
    EXPECT_FALSE(out.exists("11222333000181_02-01-2018_CAIO.cad"));
    EXPECT_FALSE(out.exists("11222333000181_02-01-2018_BIA.cad"));
    // Exactly two entries, so the failed write left no temporary file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 2); // plain and ANA's file
}

// The folder is synced once, after the last file: when that fails the pass
// says so instead of its success box.
TEST_F(RemittanceFiles, FailedFolderSyncIsToldNotSuccess)
{
    add("ANA", "2018-01-02");
    add("BIA", "2018-01-02");
    folderToMove = out.file("rem");
    // A fresh subfolder to be moved away during the pass.
    ASSERT_EQ(::mkdir(folderToMove.c_str(), 0700), 0);
    lastFile = folderToMove + "/11222333000181_02-01-2018_BIA.cad";
    lastFileLookups = 0;
    EXPECT_FALSE(GERACADASTRO(st, folderToMove, {1, 2}, lists, sink, identityThenMoveFolder));
    // The failure prefix is followed by the folder and the sync's error number, 2 here because the
    // folder's path no longer exists, in place of the success box.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kCreateError + "\r\n\r\nOs arquivos gravados em " + folderToMove +
                                                     " podem nao ter chegado ao disco (erro 2 ao sincronizar a pasta)."});
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    // Both files were written before the sync, so both stay listed.
    EXPECT_EQ(lists.GLOBALARX, (std::vector<std::size_t>{1, 2})); // written, and listed as such
    EXPECT_TRUE(out.exists("rem.moved/11222333000181_02-01-2018_BIA.cad"));
}

TEST_F(RemittanceFiles, SamePathTwiceIsRefusedAndAnotherPassKeepsOneEntry)
{
    add("ANA", "2018-01-02", "'primeira'");
    add("BIA", "2018-01-02");
    // Trimmed, " ANA " gives the same path as the first ANA, so the third file is refused with
    // that path and the first content is kept.
    add(" ANA ", "2018-01-02", "'segunda'");
    EXPECT_FALSE(pass(out.path(), {1, 2, 3}));
    const std::string path = out.file("11222333000181_02-01-2018_ANA.cad");
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kCreateError + "\r\n\r\n" + path});
    EXPECT_EQ(out.read("11222333000181_02-01-2018_ANA.cad"), "'primeira'");
    EXPECT_EQ(lists.GLOBALARX, (std::vector<std::size_t>{1, 2}));

    // A later pass in the same opening rewrites the file under its one entry.
    sink.boxes.clear();
    // Employee 3 now writes the same path and takes over ANA's entry in place: GLOBALARQ keeps its
    // order and that entry's position changes from 1 to 3.
    EXPECT_TRUE(pass(out.path(), {3}));
    EXPECT_EQ(out.read("11222333000181_02-01-2018_ANA.cad"), "'segunda'");
    EXPECT_EQ(lists.GLOBALARQ, (std::vector<std::string>{path, out.file("11222333000181_02-01-2018_BIA.cad")}));
    EXPECT_EQ(lists.GLOBALARX, (std::vector<std::size_t>{3, 2}));
}

TEST_F(RemittanceFiles, OneFileUnderTwoNamesIsNeverOverwrittenNorListedTwice)
{
    // A folder that takes two names for one file (as a file system that
    // ignores case does), here through a link.
    add("ANA", "2018-01-02", "'primeira'");
    add("BIA", "2018-01-02", "'segunda'");
    add("B/C", "2018-01-02");
    const std::string ana = out.file("11222333000181_02-01-2018_ANA.cad");
    const std::string bia = out.file("11222333000181_02-01-2018_BIA.cad");
    // BIA's name now reaches ANA's file, so both paths give one file identity.
    std::filesystem::create_symlink(ana, bia);
    // ANA is written first; BIA's path then resolves to the listed file and is refused rather than
    // overwriting it.
    EXPECT_FALSE(pass(out.path(), {1, 2}));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kCreateError + "\r\n\r\n" + bia});
    EXPECT_EQ(out.read("11222333000181_02-01-2018_ANA.cad"), "'primeira'");
    EXPECT_EQ(lists.GLOBALARQ, std::vector<std::string>{ana});

    // The same folder reached by another name in a later pass.
    std::filesystem::create_directory_symlink(out.path(), program.file("alias"));
    sink.boxes.clear();
    // Employee 1 reached through alias maps onto its existing entry, so the lists do not grow;
    // employee 3's name is refused and the pass returns false.
    EXPECT_FALSE(pass(program.file("alias"), {1, 3}));
    EXPECT_EQ(lists.GLOBALARQ, std::vector<std::string>{ana});
    EXPECT_EQ(lists.GLOBALARX, std::vector<std::size_t>{1});
}

TEST_F(RemittanceFiles, ListedFileIsFoundAgainUnderEveryNameAndAHardLinkIsAnotherFile)
{
    add("ANA", "2018-01-02", "'primeira'");
    add(" ANA", "2018-01-02", "'segunda'");
    add("ANA ", "2018-01-02", "'terceira'");
    add("BIA", "2018-01-02", "'quarta'");
    // Names with a leading or trailing blank trim to the same file as ANA.
    const std::string ana = out.file("11222333000181_02-01-2018_ANA.cad");
    const std::string bia = out.file("11222333000181_02-01-2018_BIA.cad");
    std::filesystem::create_directory_symlink(out.path(), program.file("one"));
    std::filesystem::create_directory_symlink(out.path(), program.file("two"));
    // Each pass replaces the file; the next, under yet another folder name,
    // still finds its one entry.
    struct Step {
        std::string folder;
        std::size_t employee;
        std::string content;
    };
    // Each step writes the ANA file through a different folder name; the last returns to the first
    // folder and employee.
    const Step steps[] = {{out.path(), 1, "'primeira'"},
                          {program.file("one"), 2, "'segunda'"},
                          {program.file("two"), 3, "'terceira'"},
                          {out.path(), 1, "'primeira'"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.folder);
        EXPECT_TRUE(pass(s.folder, {s.employee}));
        EXPECT_EQ(out.read("11222333000181_02-01-2018_ANA.cad"), s.content);
        // One entry throughout, its register position following whichever employee wrote last.
        EXPECT_EQ(lists.GLOBALARQ, std::vector<std::string>{ana});
        EXPECT_EQ(lists.GLOBALARX, std::vector<std::size_t>{s.employee});
    }
    // A hard link gave the listed file's identity before the write; the
    // write gives the name a file of its own, listed apart.
    std::filesystem::create_hard_link(ana, bia);
    EXPECT_TRUE(pass(out.path(), {4}));
    EXPECT_EQ(out.read("11222333000181_02-01-2018_ANA.cad"), "'primeira'");
    EXPECT_EQ(out.read("11222333000181_02-01-2018_BIA.cad"), "'quarta'");
    EXPECT_EQ(lists.GLOBALARQ, (std::vector<std::string>{ana, bia}));
    EXPECT_EQ(lists.GLOBALARX, (std::vector<std::size_t>{1, 4}));
    // Employee 2 under one still finds ANA's entry and leaves BIA's alone: {2, 4}.
    EXPECT_TRUE(pass(program.file("one"), {2}));
    EXPECT_EQ(lists.GLOBALARX, (std::vector<std::size_t>{2, 4}));
}

TEST_F(RemittanceFiles, IdentityLookupsPerFileDoNotGrowWithTheLists)
{
    constexpr std::size_t kEach = 30;
    std::vector<std::size_t> first, second;
    // 60 employees, the first 30 ticked in first and the rest in second.
    for (std::size_t i = 1; i <= 2 * kEach; ++i) {
        add("EMPREGADO " + std::to_string(i), "2018-01-02");
        (i <= kEach ? first : second).push_back(i);
    }
    std::filesystem::create_directory_symlink(out.path(), program.file("alias"));
    // New files, the same files again under their paths, and under another
    // folder name: the one before and after each write, and at most the one
    // entry the file was listed under.
    struct Pass {
        std::string folder;
        const std::vector<std::size_t>& ticked;
        std::size_t mostPerFile;
    };
    // Lookups allowed per file: 2 for new files and for the same paths again, 3 through alias,
    // where the entry the file was listed under is looked up as well.
    const Pass passes[] = {{out.path(), first, 2}, {out.path(), second, 2}, {out.path(), second, 2},
                           {program.file("alias"), first, 3}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.folder);
        identityLookups = 0;
        ASSERT_TRUE(pass(p.folder, p.ticked));
        // At least two lookups per file and at most the bound, however long the lists have grown.
        EXPECT_GE(identityLookups, 2 * kEach);
        EXPECT_LE(identityLookups, p.mostPerFile * kEach);
    }
    // 60 entries after four passes, in the order the files were first written.
    EXPECT_EQ(lists.GLOBALARQ.size(), 2 * kEach);
    EXPECT_EQ(lists.GLOBALARX.front(), 1u);
    EXPECT_EQ(lists.GLOBALARX.back(), 2 * kEach);
}

} // namespace
} // namespace qev::dispatch
