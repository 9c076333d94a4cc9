#include "register/data_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "register/cp1252.h"
#include "register/register.h"
#include "register/safe_file.h"
#include "register/text.h"

namespace qev {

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

// Parses a value list into `rec`. `lineForm` stays true only while every
// value is written exactly as the line form would write it.
bool parseValueList(std::string_view list, Record& rec, bool& lineForm, std::string& reason)
{
    const std::size_t n = list.size();
    if (n == 0)
        return true; // no value at all
    std::string buf;
    buf.reserve(n);
    int count = 0;
    std::size_t i = 0;
    while (true) {
        if (count > 0)
            buf += ',';
        ++count;
        std::size_t start = i;
        while (i < n && list[i] == ' ')
            ++i;
        if (i != start)
            lineForm = false;
        if (i >= n || list[i] == ',') {
            // missing value
        } else if (list[i] == '\'') {
            const void* q = std::memchr(list.data() + i + 1, '\'', n - i - 1);
            if (!q) {
                reason = "aspas nao fechadas no valor " + std::to_string(count);
                return false;
            }
            std::size_t close = std::size_t(static_cast<const char*>(q) - list.data());
            std::string_view text = list.substr(i + 1, close - i - 1);
            if (lineForm && alltrim(text).size() != text.size())
                lineForm = false;
            buf += '\'';
            buf += text;
            buf += '\'';
            i = close + 1;
        } else if (list.compare(i, 4, "NULL") == 0 && (i + 4 >= n || list[i + 4] == ',' || list[i + 4] == ' ')) {
            buf += "''";
            lineForm = false;
            i += 4;
        } else {
            std::size_t b = i;
            bool negative = false;
            if (list[i] == '-' || list[i] == '+') {
                negative = list[i] == '-';
                if (list[i] == '+')
                    lineForm = false;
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
            bool zeroFrac = fp.find_first_not_of('0') == std::string_view::npos;
            bool zero = intNorm == "0" && zeroFrac;
            if (negative && !zero)
                buf += '-';
            buf += intNorm;
            if (fracEnd != fracStart) {
                buf += '.';
                buf += fp;
            }
            if (lineForm) {
                bool canonicalDigits = intNorm.size() == ip.size() && !(negative && zero);
                bool canonicalScale = zeroFrac ? fp.empty() : fp.size() == 2;
                if (!canonicalDigits || !canonicalScale)
                    lineForm = false;
            }
        }
        start = i;
        while (i < n && list[i] == ' ')
            ++i;
        if (i != start)
            lineForm = false;
        if (i >= n)
            break;
        if (list[i] != ',') {
            reason = "caractere inesperado apos o valor " + std::to_string(count);
            return false;
        }
        ++i;
    }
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

} // namespace

bool parseDataLine(std::string_view rawLine, ParsedLine& out, std::string& reason)
{
    std::string expanded;
    std::string_view line = rawLine;
    if (std::memchr(rawLine.data(), '\t', rawLine.size()) || std::memchr(rawLine.data(), 141, rawLine.size())) {
        expanded = expandLine(rawLine);
        line = expanded;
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

    bool lineForm = line.size() == rawLine.size() && list.size() == line.size();
    Record rec;
    if (!parseValueList(list, rec, lineForm, reason))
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

LoadResult parseDataFile(std::string_view bytes)
{
    LoadResult result;
    result.status = LoadResult::Status::Loaded;
    if (!bytes.empty() && bytes.back() == 26)
        bytes.remove_suffix(1);
    std::size_t lineNo = 0, pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find("\r\n", pos);
        std::string_view raw = bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++lineNo;
        ParsedLine parsed;
        std::string reason;
        if (parseDataLine(raw, parsed, reason))
            result.records.push_back(std::move(parsed));
        else
            result.unreadable.push_back({lineNo, std::string(raw), reason.empty() ? "linha vazia" : reason});
        if (end == std::string_view::npos)
            break;
        pos = end + 2;
    }
    return result;
}

LoadResult LER_ARQ_IMP(const std::string& path, MessageSink& sink)
{
    LoadResult failed;
    failed.status = LoadResult::Status::OpenFailed;
    auto report = [&](int err) {
        failed.osError = err;
        sink.show(BoxKind::Information, "",
                  "Erro de Leitura\r\nNao foi possivel abrir: " + path);
        return failed;
    };

    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            LoadResult none;
            none.status = LoadResult::Status::Missing;
            return none;
        }
        return report(errno);
    }
    std::string bytes;
    int err = 0;
    if (!readWholeFile(path, bytes, err))
        return report(err);
    return parseDataFile(bytes);
}

std::string LTOCSQL(bool value) { return value ? "1" : "0"; }

std::string NTO0(const Decimal& number) { return number.fixed(0); }

std::string NTO2(const Decimal& number) { return number.fixed(2); }

namespace {

std::string numberForLine(const Decimal& d) { return d.isWhole() ? d.integerText() : d.fixed(2); }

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
    int count = std::min(record.size(), kRecordValues);
    const auto values = record.rawValues();
    for (int pos = 1; pos <= kRecordValues; ++pos) {
        if (pos > 1)
            out += ',';
        if (pos > count)
            continue; // missing
        switch (record.kind(pos)) {
        case ValueKind::Text:
            out += '\'';
            out += alltrim(values[std::size_t(pos - 1)]);
            out += '\'';
            break;
        case ValueKind::Number:
            if (auto d = Decimal::parse(values[std::size_t(pos - 1)]))
                out += numberForLine(*d);
            break;
        default:
            break;
        }
    }
    return out;
}

std::string dataFileWriteBlockedMessage()
{
    return cp1252FromUtf8("O arquivo de dados existe mas não pôde ser lido ao iniciar o programa.\r\n"
                          "Para não perder os dados dele, nada será gravado nesta execução.");
}

bool writeDataFile(const std::string& path, const Register& reg, MessageSink& sink, const WriteOptions& options)
{
    if (reg.writeBlocked()) {
        sink.show(BoxKind::Information, "", dataFileWriteBlockedMessage());
        return false;
    }
    AtomicFileWriter writer(path, options.sync);
    bool first = true;
    auto put = [&](std::string_view line) {
        if (!first)
            writer.write("\r\n");
        first = false;
        writer.write(line);
    };
    for (std::size_t i = 0; i < reg.size(); ++i) {
        std::string_view line = alltrim(reg.line(i));
        // The format has no escape: a line break or NUL inside a text would
        // split or cut the line, so such a line is never written. (Quotes
        // cannot reach a record; the form refuses them at input.)
        if (line.find('\0') != std::string_view::npos || line.find("\r\n") != std::string_view::npos) {
            writer.fail(EINVAL);
            break;
        }
        put(line);
    }
    for (const UnreadableLine& u : reg.unreadable())
        put(u.raw);
    if (!writer.commit()) {
        sink.show(BoxKind::Information, "", "Erro na criacao do arquivo Temporario");
        return false;
    }
    return true;
}

} // namespace qev
