/*
 * Runs the tag checks for the command line, one file at a time, writing results to out and read
 * errors to err. Each name is loaded as text, with "-" read from standard input, and then goes
 * through exactly one of three modes: structure findings, pair findings with line and column, or
 * per-row tag counts turned into messages. A file that cannot be read is reported and skipped
 * while the rest are still checked. The exit code combines all files, and an unreadable file
 * outranks findings.
 */
#include "CommandLineCheck.h"

#include "platform/TextFile.h"
#include "tools/TagPairCheck.h"
#include "tools/TagStructureCheck.h"

#include <QFile>

namespace tavro {

namespace {
void print(FILE *f, const QString &line)
{
    // Written as UTF-8 bytes with fwrite, so the text reaches the stream without any locale
    // conversion.
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}
} // namespace

int runCommandLineCheck(const QStringList &files, FILE *out, FILE *err, bool where, bool structure)
{
    bool findings = false;
    bool unreadable = false;
    for (const QString &name : files) {
        std::optional<TextFile::Loaded> loaded;
        QString error;
        // Standard input is wrapped in a QFile and read only up to TextFile::kMaxBytes; a failed
        // open or read leaves loaded empty with error set.
        if (name == u"-") {
            QFile in;
            if (in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                if (const auto bytes = TextFile::readAtMost(in, TextFile::kMaxBytes, name, &error))
                    loaded = TextFile::decode(*bytes, false);
            } else {
                error = in.errorString();
            }
        } else {
            loaded = TextFile::load(name, &error, false);
        }
        if (!loaded) {
            print(err, QStringLiteral("tavro32: cannot read %1: %2").arg(name, error));
            unreadable = true;
            continue;
        }
        if (structure) {
            const auto found = TagStructureCheck::findings(loaded->text);
            for (const TagStructureCheck::Finding &f : found)
                print(out, where ? QStringLiteral("%1:%2:%3: ").arg(name).arg(f.line).arg(f.column) + f.message
                                 : name + QStringLiteral(": ") + f.messageWithLine);
            // The summary line appears only without where, so a clean file prints nothing in the
            // compiler-style form.
            if (found.empty() && !where)
                print(out, name + QStringLiteral(": Finished Checking Document"));
            findings = findings || !found.empty();
            continue;
        }
        if (where) {
            const auto found = TagPairCheck::findings(loaded->text);
            for (const TagPairCheck::Finding &f : found) {
                const auto [line, column] = f.at < 0 ? std::pair<qsizetype, qsizetype>{1, 1}
                                                     : TagPairCheck::lineAndColumn(loaded->text, f.at);
                print(out, QStringLiteral("%1:%2:%3: ").arg(name).arg(line).arg(column) + f.message);
            }
            findings = findings || !found.empty();
            continue;
        }
        const TagPairCheck::Counts counts = TagPairCheck::count(loaded->text);
        bool any = false;
        const auto &rows = TagPairCheck::rows();
        // Rows and both count arrays are indexed together by r, from 0 up to TagPairCheck::kRows.
        for (int r = 0; r < TagPairCheck::kRows; ++r) {
            for (const QString &message : TagPairCheck::messages(rows[r], counts.opening[r], counts.closing[r])) {
                print(out, name + QStringLiteral(": ") + message);
                any = true;
            }
        }
        if (!any)
            print(out, name + QStringLiteral(": Finished Checking Document"));
        findings = findings || any;
    }
    // Flushed before returning so all findings are written before the caller exits.
    std::fflush(out);
    // An unreadable file wins: a run with one unreadable file and findings in another still
    // returns 2.
    if (unreadable)
        return 2;
    return findings ? 1 : 0;
}

} // namespace tavro
