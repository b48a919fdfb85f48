#include "TagStructureCheck.h"

#include "platform/TagMatcher.h"

namespace tavro::TagStructureCheck {

std::vector<Finding> findings(QStringView text)
{
    const TagMatcher::Result result = TagMatcher::match(text);
    std::vector<Finding> out;
    out.reserve(result.problems.size());
    // Lines and columns counted on from one finding to the next: one pass over the text.
    // (Problems come in text order, and so does the column, which starts again at each line:
    // a minified page of one line with many problems is still read once.)
    qsizetype line = 1;
    qsizetype column = 1;
    qsizetype counted = 0;
    for (const TagMatcher::Problem &p : result.problems) {
        const TagMatcher::Tag &tag = result.tags[static_cast<std::size_t>(p.tag)];
        for (; counted < tag.start; ++counted) {
            if (text[counted] == u'\n') {
                ++line;
                column = 1;
            } else if (!text[counted].isLowSurrogate()) {
                ++column;
            }
        }
        Finding f;
        f.at = tag.start;
        f.length = tag.length;
        f.line = line;
        f.column = column;
        f.message = TagMatcher::problemText(text, result, p, 0);
        f.messageWithLine = TagMatcher::problemText(text, result, p, static_cast<int>(line));
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace tavro::TagStructureCheck
