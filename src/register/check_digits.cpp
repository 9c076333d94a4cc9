#include "register/check_digits.h"

#include "register/message_sink.h"
#include "register/text.h"

#include <array>
#include <cstddef>

namespace qev {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Value of the character at `i`, 0 when it is not a digit or not there.
int digitAt(std::string_view s, std::size_t i)
{
    return i < s.size() && isDigit(s[i]) ? s[i] - '0' : 0;
}

bool isDigits(std::string_view s, std::size_t count)
{
    if (s.size() != count)
        return false;
    for (char c : s)
        if (!isDigit(c))
            return false;
    return true;
}

bool isElevenDigits(std::string_view s) { return isDigits(s, 11); }

// Number read from the start of s up to its first non-digit; none gives 0.
long leadingNumber(std::string_view s)
{
    long value = 0;
    for (std::size_t i = 0; i < s.size() && isDigit(s[i]); ++i)
        value = value * 10 + (s[i] - '0');
    return value;
}

std::string_view part(std::string_view s, std::size_t pos, std::size_t len)
{
    return pos < s.size() ? s.substr(pos, len) : std::string_view{};
}

template <std::size_t N>
int cnpjDigit(std::string_view s, const std::array<int, N>& weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        sum += digitAt(s, i) * weights[i];
    int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

char INTCH(int n)
{
    return static_cast<char>('0' + n);
}

char DVMOD11PARACPF(std::string_view digits)
{
    long sum = 0;
    int weight = 2;
    for (std::size_t i = digits.size(); i-- > 0; ++weight)
        sum += (static_cast<unsigned char>(digits[i]) - '0') * weight;
    // A negative sum keeps a negative remainder (C++ % does), so r >= 11 then.
    long r = 11 - sum % 11;
    return r >= 10 ? '0' : INTCH(static_cast<int>(r));
}

std::string DVCPF(std::string_view v)
{
    std::string nine(v.substr(0, 9));
    char d1 = DVMOD11PARACPF(nine);
    char d2 = DVMOD11PARACPF(nine + d1);
    return {d1, d2};
}

bool VALIDACPF(std::string_view v)
{
    v = alltrim(v);
    // Only a whole number counts: "0", "00" and short texts would otherwise pass.
    return isElevenDigits(v) && v.substr(9) == DVCPF(v);
}

std::string DVPIS(std::string_view v)
{
    static constexpr std::array<int, 10> weights{3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += digitAt(v, i) * weights[i];
    int d = 11 - sum % 11;
    return std::string(1, d > 9 ? '0' : INTCH(d));
}

bool VALIDAPIS(std::string_view v)
{
    v = alltrim(v);
    return isElevenDigits(v) && v.substr(10) == DVPIS(v);
}

bool VALCEI(std::string_view n)
{
    // A letter or a blank would count 0 and could still agree with the digit.
    if (!isDigits(n, 12))
        return false;
    char kind = n[10];
    if (kind != '0' && kind != '6' && kind != '7' && kind != '8')
        return false;
    if (leadingNumber(part(n, 0, 2)) <= 0 || leadingNumber(part(n, 2, 3)) <= 0
        || leadingNumber(part(n, 5, 5)) <= 0)
        return false;

    static constexpr std::array<int, 11> weights{7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4};
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += digitAt(n, i) * weights[i];
    // Tens plus units of the sum; the digit completes its units to ten.
    int x = (sum / 10) % 10 + sum % 10;
    int check = x % 10 == 0 ? 0 : 10 - x % 10;
    return digitAt(n, n.size() - 1) == check;
}

bool VALCGC(std::string_view v)
{
    v = alltrim(v);
    if (v.empty())
        return true;
    if (!isDigits(v, 14))
        return false;
    static constexpr std::array<int, 12> weights1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> weights2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    std::string base(v.substr(0, 12));
    char d1 = INTCH(cnpjDigit(base, weights1));
    char d2 = INTCH(cnpjDigit(base + d1, weights2));
    if (base + d1 + d2 == "00000000000000")
        return false;
    return v[12] == d1 && v[13] == d2;
}

bool VALCGC(std::string_view v, MessageSink* sink)
{
    bool ok = VALCGC(v);
    if (!ok && sink)
        sink->show(BoxKind::Stop, "Erro de preenchimento", "CNPJ incorreto, digite novamente !!!");
    return ok;
}

} // namespace qev
