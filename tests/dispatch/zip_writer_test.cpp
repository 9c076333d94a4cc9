// The dispatch archive: entries, names, compression, and nothing partial.
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

#include "dispatch/zip_writer.h"
#include "support/smtp_test_server.h"
#include "support/temp_folder.h"

namespace qev::dispatch {
namespace {

using test::TempFolder;

// One archive entry as read back: its decoded name, its uncompressed content and the compression
// method libzip reports for it.
struct Entry {
    std::string name; // as libzip reads it back
    std::string bytes;
    zip_uint16_t method;
};

// Opens with a consistency check, so a damaged archive fails to open. On failure it records a test
// failure and returns no entries; otherwise it returns every entry in index order, which is the
// order the writer added them.
std::vector<Entry> readArchive(const std::string& path)
{
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    EXPECT_NE(za, nullptr) << "libzip error " << err;
    std::vector<Entry> out;
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        Entry e;
        // Strict: a name without the UTF-8 flag would be read as CP437.
        e.name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        e.method = st.comp_method;
        // The buffer is sized from the stat's uncompressed size, so a short read leaves trailing
        // zero bytes and the content comparison fails instead of passing.
        e.bytes.resize(st.size);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, e.bytes.data(), st.size);
        zip_fclose(f);
        out.push_back(e);
    }
    zip_close(za);
    return out;
}

// 20000 copies of one character plus a short tail. Deflate shrinks this a great deal, and the tail
// shows that the end of the data survived.
std::string compressible(char c) { return std::string(20000, c) + "fim"; }

TEST(ZipWriter, OneDeflatedEntryPerFileInListOrderUnderItsBareUtf8Name)
{
    TempFolder dir;
    // The name is written as CP1252 bytes, and the expected entry name below is the same text in
    // UTF-8. The writer must convert such names, while the name that is already UTF-8 must pass
    // through unchanged.
    const std::string cp1252Name = "123_01-02-2020_JO\xC3O DA CONCEI\xC7\xC3O.cad"; // as stored texts name it
    const std::string utf8Name = "Jos\u00e9_Souza.pdf";
    dir.write("b.cad", compressible('b'));
    dir.write(cp1252Name, compressible('c'));
    dir.write(utf8Name, compressible('u'));
    dir.write("a.pdf", "%PDF-1.4 tiny");
    const std::string zip = dir.file("123_20261214_2250.zip");

    ASSERT_TRUE(writeZipArchive(zip, {dir.file("b.cad"), dir.file(cp1252Name), dir.file(utf8Name), dir.file("a.pdf")}));

    const auto entries = readArchive(zip);
    ASSERT_EQ(entries.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b.cad", compressible('b')},
        {"123_01-02-2020_JO\u00c3O DA CONCEI\u00c7\u00c3O.cad", compressible('c')},
        {utf8Name, compressible('u')},
        {"a.pdf", "%PDF-1.4 tiny"},
    };
    // Index i of the entries matches index i of the input list, so this also checks order: b.cad
    // must come before a.pdf even though it sorts after it.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].bytes, expected[i].second);
        EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE);
    }
    // A second reader besides libzip must also accept the archive, so any nonzero exit from
    // unzip's quiet test fails the test.
    EXPECT_EQ(test::runProgram({"unzip", "-tq", zip}), 0);
}

TEST(ZipWriter, WritesAfreshHoldingExactlyTheCurrentFiles)
{
    TempFolder dir;
    dir.write("um.cad", "primeiro");
    dir.write("dois.cad", "segundo");
    const std::string zip = dir.file("arq.zip");
    ASSERT_TRUE(writeZipArchive(zip, {dir.file("um.cad"), dir.file("dois.cad")}));
    // Only um.cad is listed this time, and the check below expects dois.cad from the first write
    // to be gone. The archive is therefore rebuilt, not updated.
    dir.write("um.cad", "primeiro, refeito");
    // The same file listed twice keeps one entry, at its first place.
    ASSERT_TRUE(writeZipArchive(zip, {dir.file("um.cad"), dir.file("um.cad")}));

    const auto entries = readArchive(zip);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "um.cad");
    EXPECT_EQ(entries[0].bytes, "primeiro, refeito");

    // Another file of the same bare name: its content, at the first one's place.
    std::filesystem::create_directory(dir.file("outra"));
    dir.write("outra/um.cad", "o outro um");
    // Two inputs share the bare name um.cad. The later file's content takes the first one's place,
    // so dois.cad stays second.
    ASSERT_TRUE(writeZipArchive(zip, {dir.file("um.cad"), dir.file("dois.cad"), dir.file("outra/um.cad")}));
    const auto replaced = readArchive(zip);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].name, "um.cad");
    EXPECT_EQ(replaced[0].bytes, "o outro um");
    EXPECT_EQ(replaced[1].name, "dois.cad");
    EXPECT_EQ(replaced[1].bytes, "segundo");
}

TEST(ZipWriter, AFileThatCannotBeReadOrWrittenLeavesTheOldArchiveAlone)
{
    TempFolder dir;
    dir.write("um.cad", "primeiro");
    dir.write("regular", "x");
    const std::string zip = dir.file("arq.zip");
    ASSERT_TRUE(writeZipArchive(zip, {dir.file("um.cad")}));
    // A byte copy of the good archive; every failing case below must leave the file equal to it.
    const std::string before = dir.read("arq.zip");

    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string archive;
    };
    // Each case fails at a different step: an input that does not exist, an input whose parent is
    // a regular file, a folder given as an input, and an archive destination that cannot be
    // created.
    const std::vector<Case> cases = {
        {"missing attachment", {dir.file("um.cad"), dir.file("sumiu.pdf")}, zip},
        {"attachment under a regular file", {dir.file("regular/x.cad"), dir.file("um.cad")}, zip},
        {"attachment is a folder", {dir.path()}, zip},
        {"archive under a regular file", {dir.file("um.cad")}, dir.file("regular/arq.zip")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(writeZipArchive(c.archive, c.files)) << c.what;
        EXPECT_EQ(dir.read("arq.zip"), before) << c.what;
    }
    // The folder must hold exactly um.cad, regular and arq.zip. Any fourth entry is a working file
    // left by a failed write.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++count;
    EXPECT_EQ(count, 3u) << "a temporary file was left behind";
}

TEST(ZipWriter, AFullDiskKeepsTheOldArchive)
{
    TempFolder dir;
    dir.write("small.cad", "pequeno");
    std::string big;
    // At least two characters per number over 200000 numbers makes the content far larger than the
    // 4096-byte file size limit set below.
    for (int i = 0; i < 200000; ++i)
        big += std::to_string(i * 7919) + ",";
    dir.write("big.cad", big);
    const std::string zip = dir.file("arq.zip");
    ASSERT_TRUE(writeZipArchive(zip, {dir.file("small.cad")}));
    const std::string before = dir.read("arq.zip");

    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered, so the saved limits can be put back afterwards.
    rlimit small = old;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process. The limit is restored right after this one call.
    small.rlim_cur = 4096;
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeZipArchive(zip, {dir.file("big.cad")});
    ::setrlimit(RLIMIT_FSIZE, &old);

    // The failed write must report false and leave the archive from the earlier write unchanged.
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("arq.zip"), before);
}

} // namespace
} // namespace qev::dispatch
