#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tavro {

/// The tag marks as a list: every tag HTML5's tree building finds wrong (TagMatcher), in text order.
namespace TagStructureCheck {

struct Finding
{
    qsizetype at = 0;     ///< the tag's "<"
    qsizetype length = 0; ///< through its ">"
    qsizetype line = 1;   ///< 1-based
    qsizetype column = 1; ///< 1-based, in characters (a surrogate pair is one)
    QString message;      ///< "<B> has no </B>"
    /// "<B> at line 3 has no </B>", as the marks' tooltip says it.
    QString messageWithLine;
};

std::vector<Finding> findings(QStringView text);

} // namespace TagStructureCheck
} // namespace tavro
