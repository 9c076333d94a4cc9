#pragma once
// The register data file QEVCLI.dat: CP1252 lines separated by CR LF, one
// employee per line as a literal value list, optionally wrapped in the
// office's statement head. Read whole, written whole and atomically.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register/file_state.h"
#include "register/large_memory.h"
#include "register/message_sink.h"
#include "register/record.h"

namespace qev {

class Register;

// A line of the file that did not become a record; kept byte-exact so every
// later write puts it back.
struct UnreadableLine {
    std::size_t lineNumber = 0; // 1-based, in the file as read
    std::string raw;            // the line's bytes as they stood in the file
    std::string reason;
};

// The unreadable lines of one load in one phrase: "na linha 3 (reason)" for
// one; for more, their count and the first 20 line numbers ("em 246 linhas:
// 2, 5, ... (e mais 226)").
std::string unreadableLinesSummary(const std::vector<UnreadableLine>& lines);

// A record as the load gives it and the register then keeps it (the register
// takes the load's table as it stands: no second table of a big register).
struct ParsedLine {
    Record record;
    bool lineForm = false; // record.encoded() is already the record's line form
    // The register's alone: the save text of a record changed since the load,
    // when it differs from the record's encoding.
    std::shared_ptr<const std::string> ownLine;
};

// One line of the file (without its CR LF). false with `reason` set when the
// line is unreadable.
bool parseDataLine(std::string_view rawLine, ParsedLine& out, std::string& reason);

struct LoadResult {
    enum class Status { Missing, Loaded, OpenFailed };
    Status status = Status::Missing;
    int osError = 0;
    std::vector<ParsedLine, LargeAllocator<ParsedLine>> records; // in file order, each with 160 values
    std::vector<UnreadableLine> unreadable;
    std::optional<FileState> state; // the file as read (FileState{} when missing); none when not read from a file
};

// The whole file's bytes.
LoadResult parseDataFile(std::string_view bytes);

// How a load meets a file that another program writes while it is read.
// Each read is made under a read lease where one can be had: while another
// program has the file open for writing, the load waits, `pause` apart, for
// `writerWait` in all. Where no lease can be had the file's state before
// and after the read tells. A read that a writer met is made again, `tries`
// reads in all; the file is refused when it never holds still. `afterRead`
// (for tests) runs between a read and the check that the file stayed as it
// was, once the lease is let go; `whileLeased` while a lease is still held.
struct LoadOptions {
    int tries = 5;
    std::chrono::milliseconds pause{50};
    std::function<void(int read)> afterRead;
    std::chrono::milliseconds writerWait{3000};
    std::function<void(int read)> whileLeased;
};

// LER_ARQ_IMP: loads the file at `path` read-only, into memory of our own;
// nothing of the file stays open or mapped. A missing file is an empty
// register; a file that exists but cannot be read shows "Erro de Leitura"
// through `sink`, one that keeps changing or being written while it is read
// dataFileChangingMessage, and either gives Status::OpenFailed (an empty
// register that is never written).
LoadResult LER_ARQ_IMP(const std::string& path, MessageSink& sink, const LoadOptions& options = {});

// The message shown when the data file kept changing while it was read.
std::string dataFileChangingMessage(const std::string& path);

// The line form of a record: values 1-160, texts trimmed and quoted, whole
// numbers as digits, others with two decimals, missing values empty.
std::string lineForm(const Record& record);
void appendLineForm(const Record& record, std::string& out);

// Text of one value for the line form (the caller adds quotes to texts).
std::string ANYTOCHAR(const Value& value);
std::string LTOCSQL(bool value);
// Whole digits of a number, rounded half away from zero.
std::string NTO0(const Decimal& number);
// Two decimals, rounded half away from zero (1500.5 -> "1500.50").
std::string NTO2(const Decimal& number);

struct WriteOptions {
    bool sync = true; // fsync file and folder before reporting success
};

// The bytes writeDataFile writes, handed to `out` piece by piece in order:
// the stored lines trimmed, then the unreadable lines kept from the load,
// joined by CR LF. false as soon as a stored line would not read back as
// its values (a NUL, a CR LF or a quote inside a text: the format cannot
// hold them); nothing of the register is then written.
bool dataFileBytes(const Register& reg, const std::function<void(std::string_view)>& out);

// Writes every stored line of the register (and the unreadable lines kept
// from the load, after them) atomically. On failure the file on disk is
// untouched, "Erro na criacao do arquivo Temporario" is shown and false
// returned. Refuses to write at all when the load could not read the file.
// A file that is no longer as the register last read or wrote it (when it
// was read from a file) is
// replaced only when the user answers yes to dataFileChangedQuestion (No is
// the default; false and nothing written otherwise). The register then
// remembers the file as written. A link at `path` is written through only
// when it and its file are the user's.
bool writeDataFile(const std::string& path, Register& reg, MessageSink& sink, const WriteOptions& options = {});

// The question asked before a write replaces a data file another program
// changed.
std::string dataFileChangedQuestion(const std::string& path);

// The message shown when a write is refused because the load failed.
std::string dataFileWriteBlockedMessage();

} // namespace qev
