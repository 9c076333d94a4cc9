#include "register/data_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "register/cp1252.h"
#include "register/file_image.h"
#include "register/parallel.h"
#include "register/read_lease.h"
#include "register/register.h"
#include "register/safe_file.h"
#include "register/text.h"

namespace qev {

// A big register's table of records is fresh memory, the dearest part of
// its load: 80 bytes a record keep 100k records in four huge pages.
static_assert(sizeof(ParsedLine) <= 80);

namespace {

constexpr std::size_t kOfficeParen = 37; // the 38th character

// Tabs become blanks up to the next column that is a multiple of three; the
// soft line break 141 10 is dropped.
std::string expandLine(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size() + 8);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\t') {
            std::size_t pad = 3 - out.size() % 3;
            out.append(pad, ' ');
        } else if (static_cast<unsigned char>(c) == 141 && i + 1 < raw.size() && raw[i + 1] == '\n') {
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One pass over a value list that appends the record's encoded form to
// `buf`: texts as written, NULL as an empty text, numbers with their digits
// normalised. false with `reason` set when the list is no value list.
bool scanValueList(std::string_view list, std::string& buf, int& count, std::string& reason)
{
    const std::size_t n = list.size();
    count = 0;
    std::size_t i = 0;
    while (true) {
        if (count > 0)
            buf += ',';
        ++count;
        while (i < n && list[i] == ' ')
            ++i;
        if (i >= n || list[i] == ',') {
            // missing value
        } else if (list[i] == '\'') {
            const void* q = std::memchr(list.data() + i + 1, '\'', n - i - 1);
            if (!q) {
                reason = "aspas nao fechadas no valor " + std::to_string(count);
                return false;
            }
            std::size_t close = std::size_t(static_cast<const char*>(q) - list.data());
            buf += list.substr(i, close + 1 - i);
            i = close + 1;
        } else if (list.compare(i, 4, "NULL") == 0 && (i + 4 >= n || list[i + 4] == ',' || list[i + 4] == ' ')) {
            buf += "''";
            i += 4;
        } else {
            std::size_t b = i;
            bool negative = false;
            if (list[i] == '-' || list[i] == '+') {
                negative = list[i] == '-';
                ++i;
            }
            std::size_t intStart = i;
            while (i < n && isDigit(list[i]))
                ++i;
            std::size_t intEnd = i, fracStart = i, fracEnd = i;
            if (i < n && list[i] == '.') {
                fracStart = ++i;
                while (i < n && isDigit(list[i]))
                    ++i;
                fracEnd = i;
                if (fracEnd == fracStart) {
                    reason = "numero invalido no valor " + std::to_string(count);
                    return false;
                }
            }
            if (intEnd == intStart) {
                reason = "valor invalido no valor " + std::to_string(count) + ": " +
                         std::string(list.substr(b, std::min<std::size_t>(20, n - b)));
                return false;
            }
            std::string_view ip = list.substr(intStart, intEnd - intStart);
            std::string_view fp = list.substr(fracStart, fracEnd - fracStart);
            std::size_t lead = ip.find_first_not_of('0');
            std::string_view intNorm = lead == std::string_view::npos ? std::string_view("0") : ip.substr(lead);
            const bool zero = intNorm == "0" && fp.find_first_not_of('0') == std::string_view::npos;
            if (negative && !zero)
                buf += '-';
            buf += intNorm;
            if (fracEnd != fracStart) {
                buf += '.';
                buf += fp;
            }
        }
        while (i < n && list[i] == ' ')
            ++i;
        if (i >= n)
            break;
        if (list[i] != ',') {
            reason = "caractere inesperado apos o valor " + std::to_string(count);
            return false;
        }
        ++i;
    }
    return true;
}

// How a value list stands beside the encoding its record keeps.
enum class ListForm {
    Other,    // blanks, NULL, numbers to normalise, or no value list: the full scan tells
    Encoded,  // the list is its record's encoding as it stands
    LineForm, // and that encoding is the record's line form too
};

// A number as the encoding keeps it (what scanValueList makes of it): its
// decimals as written, but no "+", no leading zeros and no minus on zero.
bool isEncodedNumberText(std::string_view d)
{
    std::size_t i = 0;
    const bool negative = !d.empty() && d[0] == '-';
    if (negative)
        ++i;
    const std::size_t intStart = i;
    bool nonZero = false;
    for (; i < d.size() && isDigit(d[i]); ++i)
        nonZero |= d[i] != '0';
    const std::size_t intLen = i - intStart;
    if (intLen == 0 || (intLen > 1 && d[intStart] == '0'))
        return false;
    if (i < d.size()) {
        if (d[i] != '.')
            return false;
        const std::size_t fracStart = ++i;
        for (; i < d.size() && isDigit(d[i]); ++i)
            nonZero |= d[i] != '0';
        if (i == fracStart || i != d.size())
            return false;
    }
    return !negative || nonZero;
}

// The first `c` in [from, end), or end. Nearly every value of a line is
// short: sixteen bytes are looked at in one step before a call is made.
template <char c>
const char* nextOf(const char* from, const char* end)
{
#if defined(__SSE2__)
    if (end - from >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))))
            return from + std::countr_zero(unsigned(hits));
        from += 16;
    }
#endif
    const void* hit = std::memchr(from, c, std::size_t(end - from));
    return hit ? static_cast<const char*>(hit) : end;
}

// One pass that tells whether `list` (with `count` values) can be its
// record's encoding as it stands. Ours and the office's lines nearly always
// can: the office differs from the line form only by untrimmed texts (the
// empty date's blanks) and numbers with zero decimals.
ListForm quickListForm(std::string_view list, int& count)
{
    const char* p = list.data();
    const char* const end = p + list.size();
    bool lineForm = true;
    count = 0;
    while (true) {
        ++count;
        if (p == end)
            break; // a missing last value
        if (*p == '\'') {
            const char* close = nextOf<'\''>(p + 1, end);
            if (close == end)
                return ListForm::Other;
            if (close > p + 1 && (isLeadingSpace(p[1]) || close[-1] == ' '))
                lineForm = false; // the line form trims texts
            p = close + 1;
        } else if (*p != ',') {
            const char* valueEnd = nextOf<','>(p, end);
            const std::string_view number(p, std::size_t(valueEnd - p));
            if (!isCanonicalNumberText(number)) {
                if (!isEncodedNumberText(number))
                    return ListForm::Other;
                lineForm = false;
            }
            p = valueEnd;
        }
        if (p == end)
            break;
        if (*p != ',')
            return ListForm::Other;
        ++p;
    }
    return lineForm ? ListForm::LineForm : ListForm::Encoded;
}

// Parses a value list into `rec`; `lineForm` tells whether the record's
// encoding is its line form. A list that is its record's encoding as it
// stands stays where it is in a file's image when `holder` keeps the image.
bool parseValueList(std::string_view list, Record& rec, bool& lineForm, std::string& reason,
                    const std::shared_ptr<const void>* holder)
{
    lineForm = false;
    if (list.empty())
        return true; // no value at all
    int count = 0;
    if (const ListForm form = quickListForm(list, count); form != ListForm::Other) {
        rec = holder ? Record::viewEncoded(std::shared_ptr<const char>(*holder, list.data()), list.size(), count)
                     : Record::adoptEncoded(std::string(list), count);
        lineForm = form == ListForm::LineForm;
        return true;
    }
    std::string buf;
    buf.reserve(list.size());
    if (!scanValueList(list, buf, count, reason))
        return false;
    rec = Record::adoptEncoded(std::move(buf), count);
    return true;
}

void widenOldLayout(Record& rec)
{
    for (int k = 0; k < 5; ++k) {
        rec.appendText("");
        rec.appendText(kEmptyDateText);
        rec.appendText("01");
        rec.appendNumber(Decimal::fromInteger(1));
        rec.appendNumber(Decimal::fromInteger(1));
        for (int j = 0; j < 4; ++j)
            rec.appendText("");
    }
    for (int k = 0; k < 12; ++k)
        rec.appendNumber(Decimal::fromInteger(2));
}

bool parseLine(std::string_view rawLine, ParsedLine& out, std::string& reason,
               const std::shared_ptr<const void>* holder)
{
    std::string expanded;
    bool wasExpanded = false;
    std::string_view line = rawLine;
    if (std::memchr(rawLine.data(), '\t', rawLine.size()) || std::memchr(rawLine.data(), 141, rawLine.size())) {
        expanded = expandLine(rawLine);
        line = expanded;
        wasExpanded = true;
    }
    line = alltrim(line);

    // The office's statement head: its first "(" is the 38th character. The
    // program's own lines always begin with the quoted code, so a name that
    // holds a parenthesis cannot pass for a head.
    std::string_view list = line;
    if (line.size() > kOfficeParen && line[kOfficeParen] == '(' && line[0] != '\'' &&
        line.substr(0, kOfficeParen).find('(') == std::string_view::npos) {
        if (line.size() < kOfficeParen + 3) {
            reason = "linha do escritorio sem valores";
            return false;
        }
        list = line.substr(kOfficeParen + 1, line.size() - kOfficeParen - 3);
    }
    while (!list.empty() && list.front() == ' ')
        list.remove_prefix(1);
    list = trimRight(list);
    // The writer cannot put a NUL or a CR LF (which the soft line break's
    // removal can make) back into a line; as a record such a line would
    // block every later save, so it stays an unreadable line, kept as read.
    if (list.find('\0') != std::string_view::npos) {
        reason = "caractere nulo na linha";
        return false;
    }
    if (list.find("\r\n") != std::string_view::npos) {
        reason = "quebra de linha dentro da linha";
        return false;
    }

    bool lineForm = false;
    Record rec;
    // A record may point at its list only while the list lies in the file's
    // image, not in a line expanded here.
    if (!parseValueList(list, rec, lineForm, reason, wasExpanded ? nullptr : holder))
        return false;
    if (rec.size() == kOldLayoutValues) {
        widenOldLayout(rec);
        lineForm = false;
    } else if (rec.size() > kRecordValues) {
        rec.truncate(kRecordValues);
    } else if (rec.size() != kRecordValues) {
        reason = "a linha tem " + std::to_string(rec.size()) + " valores (esperados 103 ou 160)";
        return false;
    }
    out.record = std::move(rec);
    out.lineForm = lineForm;
    return true;
}

// Calls line(raw) for each line of `text`: lines end at every CR LF, and a
// last piece without one is a line too.
template <class OnLine>
void forEachLine(std::string_view text, OnLine&& line)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end + 2;
    }
}

// Parts of `text` cut after CR LF pairs, about equal in size. Every CR LF
// ends a line, so the cuts change no line.
std::vector<std::string_view> cutAtLineEnds(std::string_view text, std::size_t parts)
{
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t i = 1; i < parts && from < text.size(); ++i) {
        std::size_t cut = text.find("\r\n", std::max(from, text.size() * i / parts));
        cut = cut == std::string_view::npos ? text.size() : cut + 2;
        pieces.push_back(text.substr(from, cut - from));
        from = cut;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// Nothing but blanks (tabs, lone CR or LF and soft line breaks count as
// blanks), or nothing at all.
bool isBlankLine(std::string_view raw)
{
    return alltrim(expandLine(raw)).empty();
}

// A Ctrl-Z as the file's last byte is no part of it.
std::string_view withoutEndMark(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == 26)
        bytes.remove_suffix(1);
    return bytes;
}

// Parses the file held in `image`. The file is cut into parts parsed on
// several threads; each line has its slot in the records, found by
// counting the lines of the parts first, so the records keep the file's
// order and no part's results are copied again.
LoadResult parseImage(const std::shared_ptr<const FileImage>& image)
{
    LoadResult result;
    result.status = LoadResult::Status::Loaded;
    const std::string_view text = withoutEndMark(image->bytes());
    const std::vector<std::string_view> pieces =
        cutAtLineEnds(text, balancedPartCount(text.size(), std::size_t(1) << 18));
    const std::size_t parts = pieces.size();

    std::vector<std::size_t> firstLine(parts + 1, 0);
    runParts(parts, [&](std::size_t i) {
        std::size_t lines = 0;
        forEachLine(pieces[i], [&](std::string_view) { ++lines; });
        firstLine[i + 1] = lines;
    });
    for (std::size_t i = 0; i < parts; ++i)
        firstLine[i + 1] += firstLine[i];

    result.records.resize(firstLine[parts]);
    std::vector<std::vector<UnreadableLine>> unreadable(parts);
    std::vector<std::size_t> blank(parts, 0);
    runParts(parts, [&](std::size_t i) {
        // A holder of its own per part: the parts' threads then never count
        // references on one shared counter.
        const std::shared_ptr<const void> holder = std::make_shared<std::shared_ptr<const FileImage>>(image);
        std::size_t at = firstLine[i];
        std::string reason;
        forEachLine(pieces[i], [&](std::string_view raw) {
            reason.clear();
            if (!parseLine(raw, result.records[at], reason, &holder)) {
                // A line of nothing but blanks holds no employee: skipped
                // without a report.
                if (isBlankLine(raw))
                    ++blank[i];
                else
                    unreadable[i].push_back({at + 1, std::string(raw), reason.empty() ? "linha vazia" : reason});
            }
            ++at;
        });
    });
    for (std::vector<UnreadableLine>& part : unreadable)
        for (UnreadableLine& u : part)
            result.unreadable.push_back(std::move(u));
    // Unreadable and blank lines leave their slots empty; a record always
    // has values.
    if (!result.unreadable.empty() || std::any_of(blank.begin(), blank.end(), [](std::size_t b) { return b > 0; }))
        std::erase_if(result.records, [](const ParsedLine& p) { return p.record.size() == 0; });
    return result;
}

} // namespace

bool parseDataLine(std::string_view rawLine, ParsedLine& out, std::string& reason)
{
    return parseLine(rawLine, out, reason, nullptr);
}

LoadResult parseDataFile(std::string_view bytes)
{
    return parseImage(FileImage::copyOf(bytes));
}

namespace {

std::int64_t nowNanoseconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// How long after a file's last change a read must begin before unchanged
// times tell it that no write came meanwhile: the change time (which no
// program can set) moves in clock ticks, in whole seconds on some file
// systems, and a write within the tick of the last change can leave it as
// it was.
std::int64_t settleTime(const struct stat& st)
{
    return st.st_ctim.tv_nsec != 0 ? 20'000'000 : 2'000'000'000;
}

struct ReadAttempt {
    enum class Outcome { Missing, Failed, Busy, Steady, Changed, Fresh };
    Outcome outcome = Outcome::Failed;
    int error = 0;
    std::shared_ptr<const FileImage> image;
    FileState state;            // Steady: the file as read
    std::int64_t settledAt = 0; // Fresh: when a read can tell
};

// One read of the whole file, under a read lease where the system gives
// one, with its state taken before and after.
ReadAttempt readOnce(const std::string& path, const LoadOptions& options, int read)
{
    using Outcome = ReadAttempt::Outcome;
    ReadAttempt a;
    // Non-blocking: a FIFO must not hold start-up (and the instance lock)
    // waiting for a writer. Only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        a.error = errno;
        a.outcome = errno == ENOENT ? Outcome::Missing : Outcome::Failed;
        return a;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const std::int64_t started = nowNanoseconds();
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        a.error = S_ISDIR(before.st_mode) ? EISDIR : EINVAL;
        return a;
    }
    // A writer that pauses between its write calls leaves the times as they
    // were while it pauses: only a lease sees it still holds the file open.
    ReadLease lease(fd);
    if (lease.outcome() == ReadLease::Outcome::Busy) {
        a.outcome = Outcome::Busy;
        return a;
    }
    // A write call sets the times as it begins and may take a while to
    // copy its bytes (the system can hold it back midway). Asking where the
    // data begins waits for a write call in progress where both hold the
    // file's lock (ext4, btrfs, tmpfs): the read then sees no such call
    // half done, and any later write shows in the times.
    (void)::lseek(fd, 0, SEEK_DATA);
    a.image = FileImage::read(fd, a.error);
    if (!a.image)
        return a;
    if (lease.outcome() == ReadLease::Outcome::Granted) {
        if (options.whileLeased)
            options.whileLeased(read);
        const bool broken = !lease.held();
        // The writer that broke it waits in its open until it is let go.
        lease.release();
        if (broken) {
            a.outcome = Outcome::Changed;
            return a;
        }
    }
    if (options.afterRead)
        options.afterRead(read);
    struct stat after {}, named {};
    const FileState state = fileStateOf(before);
    const bool steady = ::fstat(fd, &after) == 0 && ::stat(path.c_str(), &named) == 0 &&
                        fileStateOf(after) == state && fileStateOf(named) == state;
    const std::int64_t ended = nowNanoseconds(), changed = state.changed, settle = settleTime(before);
    if (!steady) {
        a.outcome = Outcome::Changed;
    } else if (changed >= started - settle && changed <= ended + settle) {
        // (A change time well ahead of our clock, as another machine's can
        // be, is no tick of ours: any write would set it back.)
        a.outcome = Outcome::Fresh;
        a.settledAt = changed + settle;
    } else {
        a.outcome = Outcome::Steady;
        a.state = state;
    }
    return a;
}

} // namespace

LoadResult LER_ARQ_IMP(const std::string& path, MessageSink& sink, const LoadOptions& options)
{
    using Outcome = ReadAttempt::Outcome;
    LoadResult failed;
    failed.status = LoadResult::Status::OpenFailed;
    auto refuse = [&] {
        failed.osError = EBUSY;
        sink.show(BoxKind::Information, "", dataFileChangingMessage(path));
        return failed;
    };
    const auto writerGone = std::chrono::steady_clock::now() + options.writerWait;
    for (int read = 1;; ++read) {
        ReadAttempt a = readOnce(path, options, read);
        switch (a.outcome) {
        case Outcome::Missing: {
            LoadResult missing;
            missing.state = FileState{};
            return missing;
        }
        case Outcome::Failed:
            failed.osError = a.error;
            sink.show(BoxKind::Information, "", "Erro de Leitura\r\nNao foi possivel abrir: " + path);
            return failed;
        case Outcome::Busy:
            // Another program has the file open for writing: nothing was
            // read, and the read waits for it to be done.
            if (std::chrono::steady_clock::now() >= writerGone)
                return refuse();
            --read;
            std::this_thread::sleep_for(options.pause);
            continue;
        case Outcome::Steady: {
            LoadResult loaded = parseImage(a.image);
            loaded.state = a.state;
            return loaded;
        }
        case Outcome::Changed:
        case Outcome::Fresh:
            break;
        }
        // Another program wrote the file while it was read, or too shortly
        // before for the read to tell: what was read may be part old and
        // part new. The next read gets memory of its own.
        a.image.reset();
        if (read >= options.tries)
            return refuse();
        const std::int64_t wait = a.outcome == Outcome::Fresh
                                      ? std::max<std::int64_t>(0, a.settledAt - nowNanoseconds())
                                      : std::int64_t(std::chrono::nanoseconds(options.pause).count());
        std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
}

std::string dataFileChangingMessage(const std::string& path)
{
    return "Erro de Leitura\r\nO arquivo de dados esta sendo gravado por outro programa: " + path +
           "\r\nNada sera gravado nesta execucao. Espere o outro programa terminar e abra este de novo.";
}

std::string unreadableLinesSummary(const std::vector<UnreadableLine>& lines)
{
    constexpr std::size_t kListed = 20;
    if (lines.size() == 1) {
        std::string one = "na linha " + std::to_string(lines.front().lineNumber);
        if (!lines.front().reason.empty())
            one += " (" + lines.front().reason + ")";
        return one;
    }
    std::string out = "em " + std::to_string(lines.size()) + " linhas: ";
    for (std::size_t i = 0; i < lines.size() && i < kListed; ++i)
        out += (i > 0 ? ", " : "") + std::to_string(lines[i].lineNumber);
    if (lines.size() > kListed)
        out += " (e mais " + std::to_string(lines.size() - kListed) + ")";
    return out;
}

std::string LTOCSQL(bool value) { return value ? "1" : "0"; }

std::string NTO0(const Decimal& number) { return number.fixed(0); }

std::string NTO2(const Decimal& number) { return number.fixed(2); }

namespace {

std::string numberForLine(const Decimal& d) { return d.isWhole() ? d.integerText() : d.fixed(2); }

// numberForLine of an encoded number. The office's numbers (12222.00, 12.5)
// need no rounding and are written from their digits.
void appendNumberForLine(std::string_view v, std::string& out)
{
    const std::size_t dot = v.find('.');
    if (isEncodedNumberText(v) && dot != std::string_view::npos && v.size() - dot - 1 <= 2) {
        const std::string_view decimals = v.substr(dot + 1);
        if (decimals.find_first_not_of('0') == std::string_view::npos) {
            out += v.substr(0, dot); // whole
        } else {
            out += v;
            if (decimals.size() == 1)
                out += '0';
        }
        return;
    }
    if (auto d = Decimal::parse(v))
        out += numberForLine(*d);
}

} // namespace

std::string ANYTOCHAR(const Value& value)
{
    switch (value.kind()) {
    case ValueKind::Text:
        return alltrimmed(std::get<std::string>(value.v));
    case ValueKind::Number:
        return numberForLine(std::get<Decimal>(value.v));
    case ValueKind::Logical:
        return LTOCSQL(std::get<bool>(value.v));
    case ValueKind::Date:
        return std::get<Date>(value.v).ymd();
    case ValueKind::Missing:
        break;
    }
    return {};
}

std::string lineForm(const Record& record)
{
    std::string out;
    out.reserve(record.encoded().size() + 16);
    appendLineForm(record, out);
    return out;
}

void appendLineForm(const Record& record, std::string& out)
{
    // One pass over the encoded list, copying runs of values that are
    // already written as the line form writes them (nearly all: the office
    // differs by the empty date's blanks and by x.00 numbers) and writing
    // only the others anew.
    const std::string_view enc = record.encoded();
    const int count = std::min(record.size(), kRecordValues);
    std::size_t copied = 0, start = 0, end = 0;
    auto copyUpTo = [&](std::size_t at) {
        out.append(enc.data() + copied, at - copied);
    };
    for (int pos = 1; pos <= count; ++pos) {
        end = encodedValueEnd(enc, start);
        const std::string_view v = enc.substr(start, end - start);
        if (v.empty()) {
            // missing
        } else if (v.front() == '\'') {
            const std::string_view text = v.substr(1, v.size() - 2), kept = alltrim(text);
            if (kept.size() != text.size()) {
                copyUpTo(start);
                out += '\'';
                out += kept;
                out += '\'';
                copied = end;
            }
        } else if (!isCanonicalNumberText(v)) {
            copyUpTo(start);
            appendNumberForLine(v, out);
            copied = end;
        }
        start = end + 1;
    }
    if (count > 0)
        copyUpTo(end);
    // Values missing at the end: nothing between their commas.
    out.append(std::size_t(kRecordValues - std::max(count, 1)), ',');
}

std::string dataFileWriteBlockedMessage()
{
    return cp1252FromUtf8("O arquivo de dados existe mas não pôde ser lido ao iniciar o programa.\r\n"
                          "Para não perder os dados dele, nada será gravado nesta execução.");
}

namespace {

// True when `line` reads back as the `values` values it was made of. The
// format has no escape: a NUL or a CR LF would cut or split the line, and a
// quote inside a text would end the text early (spoiling the line or adding
// values to it).
bool readsBackWhole(std::string_view line, int values)
{
    if (line.find('\0') != std::string_view::npos || line.find("\r\n") != std::string_view::npos)
        return false;
    const char* p = line.data();
    const char* const end = p + line.size();
    int count = 0;
    while (true) {
        ++count;
        while (p != end && *p == ' ')
            ++p;
        if (p != end && *p == '\'') {
            p = static_cast<const char*>(std::memchr(p + 1, '\'', std::size_t(end - p - 1)));
            if (!p)
                return false;
            ++p;
            while (p != end && *p == ' ')
                ++p;
        } else {
            while (p != end && *p != ',') {
                if (*p == '\'')
                    return false;
                ++p;
            }
        }
        if (p == end)
            break;
        if (*p != ',')
            return false;
        ++p;
    }
    return count == values;
}

} // namespace

bool dataFileBytes(const Register& reg, const std::function<void(std::string_view)>& out)
{
    // The lines are made and checked in pieces on several threads, a round
    // of pieces at a time, and handed out in order: a line form made from
    // its record costs more than writing it. While one round is made the
    // one before is handed out, so the write overlaps the making; the two
    // rounds' pieces are all the memory a save needs beside the register.
    constexpr std::size_t kLinesPerPiece = 256;
    const std::size_t n = reg.size();
    const std::size_t pieces = (n + kLinesPerPiece - 1) / kLinesPerPiece;
    const std::size_t perRound = partCount(pieces, 1);
    struct Piece {
        std::string bytes;
        bool writable = true;
        bool lastLineNeedsClose = false;
    };
    std::vector<Piece> making(perRound), made(perRound);
    std::size_t madeCount = 0;
    // The reader drops a Ctrl-Z that ends the file and reads no line after a
    // final CR LF: a last line that is empty or ends in Ctrl-Z survives only
    // when one more CR LF closes the file.
    auto needsClose = [](std::string_view line) { return line.empty() || line.back() == 26; };
    bool closeFile = false;
    auto make = [&](Piece& piece, std::size_t index) {
        std::string& bytes = piece.bytes;
        bytes.clear();
        piece.writable = true;
        const std::size_t from = index * kLinesPerPiece, to = std::min(n, from + kLinesPerPiece);
        for (std::size_t i = from; i < to; ++i) {
            if (i > 0)
                bytes += "\r\n";
            const std::size_t at = bytes.size();
            reg.appendLine(i, bytes);
            const std::string_view line(bytes.data() + at, bytes.size() - at);
            const std::string_view kept = alltrim(line);
            if (!readsBackWhole(kept, std::min(reg.record(i).size(), kRecordValues))) {
                piece.writable = false;
                return;
            }
            if (kept.size() != line.size()) {
                const std::size_t lead = std::size_t(kept.data() - line.data()), size = kept.size();
                bytes.erase(at, lead);
                bytes.resize(at + size);
            }
            piece.lastLineNeedsClose = needsClose(std::string_view(bytes).substr(at));
        }
    };
    // Only pieces that all read back are handed out.
    auto handOutMade = [&] {
        for (std::size_t k = 0; k < madeCount; ++k) {
            out(made[k].bytes);
            closeFile = made[k].lastLineNeedsClose;
        }
    };
    for (std::size_t first = 0; first < pieces; first += perRound) {
        const std::size_t count = std::min(perRound, pieces - first);
        runParts(count + 1, [&](std::size_t k) {
            if (k == 0)
                handOutMade();
            else
                make(making[k - 1], first + k - 1);
        });
        for (std::size_t k = 0; k < count; ++k)
            if (!making[k].writable)
                return false;
        std::swap(making, made);
        madeCount = count;
    }
    handOutMade();
    for (const UnreadableLine& u : reg.unreadable()) {
        if (n > 0 || &u != &reg.unreadable().front())
            out("\r\n");
        out(u.raw);
        closeFile = needsClose(u.raw);
    }
    if (closeFile)
        out("\r\n");
    return true;
}

std::string dataFileChangedQuestion(const std::string& path)
{
    return "O arquivo de dados foi alterado por outro programa desde que foi aberto: " + path +
           "\r\nGravar agora substituira essas alteracoes.\r\nDeseja substituir o arquivo mesmo assim?"
           "\r\nSe responder Nao, nada sera gravado: feche o QEVCLI e abra-o de novo.";
}

bool writeDataFile(const std::string& path, Register& reg, MessageSink& sink, const WriteOptions& options)
{
    if (reg.writeBlocked()) {
        sink.show(BoxKind::Information, "", dataFileWriteBlockedMessage());
        return false;
    }
    // (A file that cannot be replaced anyway fails below with its own message.)
    if (reg.fileState() && replaceError(path, Links::FollowOwn) == 0 && fileStateAt(path) != *reg.fileState() &&
        sink.askNoByDefault("", dataFileChangedQuestion(path)) != BoxAnswer::Yes)
        return false;
    // The data file may be a link of the user's to a file of the user's.
    AtomicFileWriter writer(path, options.sync, Links::FollowOwn);
    if (!dataFileBytes(reg, [&](std::string_view bytes) { writer.write(bytes); }))
        writer.fail(EINVAL);
    if (!writer.commit()) {
        sink.show(BoxKind::Information, "", "Erro na criacao do arquivo Temporario");
        return false;
    }
    reg.setFileState(fileStateAt(path));
    return true;
}

} // namespace qev
