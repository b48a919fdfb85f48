// Fuzzes the tag pair check: its one-pass count must give, for every row of its table, what the
// counting routine (search on from three past each match) gives, on any text: letters outside
// ASCII that Unicode folds to ASCII ones (long s, the Kelvin sign), lone surrogates and NULs
// included. The first byte chooses how the rest becomes text: UTF-16 code units as they are, or
// a byte each: below 128 one character of a small alphabet, from 128 on one of the table's own
// texts, which the next byte may change (lower case, long s for "s", the Kelvin sign for "k",
// the last character dropped), so that near misses of every row come up often.

#include "tools/TagPairCheck.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace TPC = tavro::TagPairCheck;

namespace {
const char16_t kAlphabet[] = u"<>/!-=\" \nABCDEFGHIKLMNOPQRSTUVXYZabcdefghiklmnopqrstuvxyz123456\u017F\u212A\u0130\u0131\uFF1C\0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QString text;
    if (data[0] & 1) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    } else {
        constexpr size_t letters = sizeof kAlphabet / sizeof kAlphabet[0];
        for (size_t i = 1; i < size; ++i) {
            if (data[i] < 128) {
                text += QChar(kAlphabet[data[i] % letters]);
                continue;
            }
            const int n = (data[i] - 128) % (2 * TPC::kRows);
            const auto &row = TPC::rows()[n / 2];
            QString token = QString::fromLatin1(n % 2 ? row.closing : row.opening);
            const uint8_t change = i + 1 < size ? data[++i] : 0;
            if (change & 1)
                token = token.toLower();
            for (QChar &c : token) {
                if ((change & 2) && (c == u's' || c == u'S'))
                    c = QChar(0x017F);
                if ((change & 4) && (c == u'k' || c == u'K'))
                    c = QChar(0x212A);
            }
            if (change & 8)
                token.chop(1);
            text += token;
        }
    }
    const TPC::Counts counts = TPC::count(text);
    for (int r = 0; r < TPC::kRows; ++r) {
        const auto &row = TPC::rows()[r];
        if (counts.opening[r] != TPC::countOccurrences(text, QString::fromLatin1(row.opening))
            || counts.closing[r] != TPC::countOccurrences(text, QString::fromLatin1(row.closing)))
            std::abort();
        (void)TPC::messages(row, counts.opening[r], counts.closing[r]);
    }
    return 0;
}
