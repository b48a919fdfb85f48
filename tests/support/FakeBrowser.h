#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace tavro::test {

/// A browser program that only writes down what it was started with. Its folder and name hold
/// blanks and shell characters: they must reach the program as they are and run nothing.
class FakeBrowser
{
public:
    FakeBrowser()
    {
        const QString folder = m_dir.path() + QStringLiteral("/my browsers; touch ran");
        QDir().mkpath(folder);
        m_path = folder + QStringLiteral("/look $(touch ran) & see");
        QFile script(m_path);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
    }

    QString path() const { return m_path; }

    /// What it was started with (its argument count, then each argument), once it ran.
    QStringList arguments() const
    {
        QStringList lines = {QStringLiteral("<not started>")};
        for (int i = 0; i < 200; ++i) {
            QFile out(m_path + QStringLiteral(".args"));
            if (out.open(QIODevice::ReadOnly)) {
                lines = QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts);
                if (!lines.isEmpty() && lines.size() == lines.first().toInt() + 1)
                    return lines;
            }
            QTest::qWait(50);
        }
        return lines;
    }
    bool started() const { return QFile::exists(m_path + QStringLiteral(".args")); }
    void forget() const { QFile::remove(m_path + QStringLiteral(".args")); }
    /// True when a shell ran what the name holds.
    bool shellRan() const
    {
        return QFile::exists(m_dir.path() + QStringLiteral("/ran")) || QFile::exists(QDir::currentPath() + QStringLiteral("/ran"))
               || QFile::exists(QFileInfo(m_path).absolutePath() + QStringLiteral("/ran"));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace tavro::test
