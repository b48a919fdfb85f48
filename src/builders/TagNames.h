#pragma once

#include <QStringView>

/// How the builders read the text of a tag; plain functions of their input.
namespace tavro::Builders {

/// White space between the parts of a tag, the paragraph mark a text document may hand out included.
bool isMarkupBlank(QChar c);

/// Whether `text` begins with "<" + `name` (any letter case) as the whole name of a tag: the name
/// ends there, at white space, ">" or "/" ("<body>", "</body >", not "<bodyguard>").
bool startsWithTagName(QStringView text, QStringView name);

} // namespace tavro::Builders
