#pragma once

#include <QByteArray>
#include <QString>

namespace tavro {

/// Byte <-> text conversions shared by the settings files and document files.
namespace TextCodec {

QString fromWindows1252(const QByteArray &bytes);

/// Characters that Windows-1252 cannot hold become '?'; `lossless` tells whether that happened.
QByteArray toWindows1252(const QString &text, bool *lossless = nullptr);

/// UTF-8 when valid, Windows-1252 otherwise. A leading BOM is dropped; `hadBom` says whether there was one.
QString decodeUtf8Or1252(const QByteArray &bytes, bool *wasUtf8 = nullptr, bool *hadBom = nullptr);

} // namespace TextCodec
} // namespace tavro
