#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <utility>
#include <vector>

namespace tavro {

/// The tag pair check: 37 elements, each counted in a fixed order, one pass over the text.
namespace TagPairCheck {

struct Row
{
    enum Kind { Single, Balance };
    Kind kind;
    const char *name;
    const char *opening;
    const char *closing;
};

inline constexpr int kRows = 37;
const std::array<Row, kRows> &rows();

/// How often each row's opening and closing texts occur, letter case (A-Z only) ignored.
struct Counts
{
    std::array<qsizetype, kRows> opening{};
    std::array<qsizetype, kRows> closing{};
};
Counts count(QStringView text);

/// The messages a row gives for its counts, in the order they are shown (none when all is well).
std::vector<QString> messages(const Row &row, qsizetype opening, qsizetype closing);

/// A message of the check and the place of a tag it is about: for a missing closing the first
/// opening left without one, for a missing opening the first closing left without one (each
/// row's texts paired as a stack pairs them), for "Too Many" the second occurrence, for a
/// missing opening or closing of a single element the other tag. -1 when there is no such tag.
struct Finding
{
    QString message;
    qsizetype at = -1;
};
/// Every message of the check on `text`, row by row, as messages() gives them, with its place.
std::vector<Finding> findings(QStringView text);

/// 1-based line and column of a position; the column counts characters (a surrogate pair is one).
std::pair<qsizetype, qsizetype> lineAndColumn(QStringView text, qsizetype position);

/// "Finished Checking Document   - " + the length with a blank in the sign place + " bytes".
QString finishedCaption(qsizetype length);

/// Occurrences of `what` in `text` as the counting routine finds them: letter case (A-Z only)
/// ignored, each search starting three characters after the previous match.
qsizetype countOccurrences(QStringView text, QStringView what);

} // namespace TagPairCheck
} // namespace tavro
