#pragma once

#include <QString>
#include <QStringView>
#include <array>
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

/// "Finished Checking Document   - " + the length with a blank in the sign place + " bytes".
QString finishedCaption(qsizetype length);

/// Occurrences of `what` in `text` as the counting routine finds them: letter case (A-Z only)
/// ignored, each search starting three characters after the previous match.
qsizetype countOccurrences(QStringView text, QStringView what);

} // namespace TagPairCheck
} // namespace tavro
