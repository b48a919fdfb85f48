#pragma once

#include <QString>
#include <QStringView>

namespace tavro {

/// The bulk rewrites of the Tools menu as plain functions of the text, each one pass.
/// Line breaks are "\n", as in the editor.
namespace TextTransforms {

/// "<BR>" before every line break.
QString addLineBreaks(QStringView text);

/// "<P>" at the start of every blank line: after the first of two line breaks in a row.
QString addParagraphMarks(QStringView text);

/// Every run of line breaks made a single line break.
QString collapseBlankLines(QStringView text);

struct Removal
{
    QString text;
    qsizetype lastDeletion = -1; // where the last deletion happened, in the result; -1 for none
    qsizetype deletions = 0;
};

enum class LoneBracket {
    Stop,   // a "<" with no ">" after it ends the removal (it and the rest stay)
    Delete  // such a "<" is deleted on its own and the removal goes on
};

/// Deletes, again and again from the start of the text, the first "<" + `name` (letter case
/// ignored) through the next ">". Gives the same text as deleting one tag at a time and
/// searching again from the start, including tags that only come together once another one
/// between them is gone ("<<frame>frame>"). `limit` < 0 means no limit.
Removal removeTags(QStringView text, QStringView name, LoneBracket lone, qsizetype limit = -1);

/// Every "<frame..." and "</frame..." tag, then the first "<noframe..." and the first "</noframe...".
Removal removeFrames(QStringView text);

} // namespace TextTransforms
} // namespace tavro
