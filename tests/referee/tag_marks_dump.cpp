// Prints every tag the tag matcher reads and the mark it gets, for the HTML5 referee test:
//   tag_marks_dump FILE   (documents separated by NUL characters, UTF-8)
// Each document gives one line a tag, "S name mark" or "E name mark" (mark "-" for none), then "#".

#include "platform/TagMatcher.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

using namespace tavro;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tag_marks_dump FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tag_marks_dump: cannot read %s\n", argv[1]);
        return 2;
    }
    static const char *const kinds[] = {"unclosed", "stray", "void-end", "crosses", "out-of-scope", "outside-table",
                                        "one-too-many"};
    QByteArray out;
    for (const QString &text : QString::fromUtf8(file.readAll()).split(QChar(0))) {
        std::vector<TagMatcher::Token> tokens;
        const TagMatcher::Result result = TagMatcher::match(text, &tokens);
        std::vector<const char *> marks(result.tags.size(), "-");
        for (const TagMatcher::Problem &p : result.problems)
            marks[static_cast<std::size_t>(p.tag)] = kinds[p.kind];
        for (const TagMatcher::Token &t : tokens) {
            TagMatcher::Tag tag;
            tag.start = t.start;
            tag.length = t.length;
            tag.closing = t.closing;
            out += (t.closing ? "E " : "S ") + TagMatcher::displayName(text, tag).toLower().toUtf8() + ' '
                   + (t.tag >= 0 ? marks[static_cast<std::size_t>(t.tag)] : "-") + '\n';
        }
        out += "#\n";
    }
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    return 0;
}
