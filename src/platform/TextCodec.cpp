/*
 * Converts between bytes and QString, for Windows-1252 and UTF-8. Each byte maps to exactly one
 * character: 0x80..0x9F go through kHigh1252 and every other byte keeps its own value. Encoding
 * reverses that mapping and writes '?' for any character outside it. Decoding strips a leading
 * BOM, tries strict UTF-8 and falls back to Windows-1252 when the UTF-8 decoder reports an error.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <array>

namespace tavro::TextCodec {

namespace {
// 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 control of the same value,
// so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QByteArray kBom("\xEF\xBB\xBF", 3);
} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    // One byte gives one character, so the output is the input's length and every slot gets
    // written.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh1252[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray toWindows1252(const QString &text, bool *lossless)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    bool ok = true;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // These code points are the same in both: only 0x80..0x9F need the table.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *dst++ = static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        bool found = false;
        // Linear search, e.g. U+20AC is index 0 and becomes byte 0x80.
        for (int i = 0; i < 32; ++i) {
            if (kHigh1252[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                found = true;
                break;
            }
        }
        // Once any character misses, ok stays false.
        ok = ok && found;
        *dst++ = mapped;
    }
    if (lossless)
        *lossless = ok;
    return out;
}

QString decodeUtf8Or1252(const QByteArray &bytes, bool *wasUtf8, bool *hadBom)
{
    const bool bom = bytes.startsWith(kBom);
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    const bool utf8 = !decoder.hasError();
    if (!utf8)
        text = fromWindows1252(body);
    if (wasUtf8)
        *wasUtf8 = utf8;
    if (hadBom)
        *hadBom = bom && utf8;
    // For a body that is not UTF-8, the three BOM bytes are decoded as characters too, and hadBom
    // was left false.
    if (bom && !utf8)
        text = fromWindows1252(bytes); // the "BOM" was just three 1252 characters
    return text;
}

} // namespace tavro::TextCodec
