#include "Recovery.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

namespace tavro {

QString RecoveryJournal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tavro32/recovery");
}

RecoveryJournal::RecoveryJournal(const QString &folder, QObject *parent) : QObject(parent), m_root(folder)
{
    m_writer.setMaxThreadCount(1);
    m_own = m_root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(m_own))
        return;
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_lock = std::make_unique<QLockFile>(m_own + QStringLiteral("/lock"));
    m_lock->setStaleLockTime(0); // held for as long as the program runs
    if (!m_lock->tryLock(0))
        m_lock.reset();
}

RecoveryJournal::~RecoveryJournal()
{
    m_writer.waitForDone();
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        QFile::remove(journalOf(it.key()));
        removeLeftBehind(it->inherited);
    }
    m_lock.reset(); // unlocks and removes the lock file
    m_heldFolders.clear();
    QDir(m_own).removeRecursively();
}

void RecoveryJournal::setDelays(int quietMs, int longestMs)
{
    m_quietMs = quietMs;
    m_longestMs = longestMs;
}

QString RecoveryJournal::journalOf(DocumentWindow *doc) const
{
    const auto it = m_docs.constFind(doc);
    return it == m_docs.cend() ? QString() : m_own + QStringLiteral("/%1.journal").arg(it->number);
}

void RecoveryJournal::watch(DocumentWindow *doc)
{
    if (!doc || m_docs.contains(doc))
        return;
    Watched w;
    w.number = ++m_next;
    w.quiet = new QTimer(this);
    w.quiet->setSingleShot(true);
    w.longest = new QTimer(this);
    w.longest->setSingleShot(true);
    m_docs.insert(doc, w);
    QPointer<DocumentWindow> guard(doc);
    const auto write = [this, guard] {
        if (guard)
            writeNow(guard);
    };
    connect(w.quiet, &QTimer::timeout, this, write);
    connect(w.longest, &QTimer::timeout, this, write);
    connect(doc->editor(), &TextEditor::textEdited, this, [this, guard] {
        if (guard)
            edited(guard);
    });
    connect(doc, &DocumentWindow::savedStateChanged, this, [this, guard] {
        // Saved: the file holds the text, the journal is no longer needed.
        if (guard && guard->savedState() != DocumentWindow::kUnsaved) {
            Watched &w = m_docs[guard];
            w.quiet->stop();
            w.longest->stop();
            const QString file = journalOf(guard);
            const QStringList inherited = std::exchange(w.inherited, {});
            m_writer.start([file, inherited] {
                QFile::remove(file);
                removeLeftBehind(inherited);
            });
        }
    });
    connect(doc, &QObject::destroyed, this, [this, doc] { forget(doc); });
    if (doc->savedState() == DocumentWindow::kUnsaved)
        writeNow(doc);
}

void RecoveryJournal::edited(DocumentWindow *doc)
{
    Watched &w = m_docs[doc];
    w.quiet->start(m_quietMs);
    if (!w.longest->isActive())
        w.longest->start(m_longestMs);
}

void RecoveryJournal::writeNow(DocumentWindow *doc)
{
    const auto it = m_docs.find(doc);
    if (it == m_docs.end() || !m_lock)
        return;
    it->quiet->stop();
    it->longest->stop();
    if (doc->savedState() != DocumentWindow::kUnsaved || doc->isClosed())
        return;
    Entry e;
    e.path = doc->caption() == DocumentWindow::kUntitled ? QString() : doc->caption();
    e.untitled = it->number;
    e.format = doc->format();
    if (!e.path.isEmpty() && doc->stampPath() == e.path)
        e.stamp = doc->stamp();
    e.written = QDateTime::currentDateTime();
    e.text = doc->editor()->text(); // shared with the writer, not copied
    const QString file = journalOf(doc);
    // What this document inherited goes only once its own journal is on disk.
    const QStringList inherited = it->inherited;
    m_writer.start([file, e, inherited] {
        if (writeJournal(file, e))
            removeLeftBehind(inherited);
    });
}

void RecoveryJournal::adopt(DocumentWindow *doc, const Entry &left)
{
    const auto it = m_docs.find(doc);
    if (it == m_docs.end())
        return; // not journaled at all: the journal stays and is offered again next time
    const QString folder = QFileInfo(left.journal).absolutePath();
    if (!m_heldFolders.contains(folder)) {
        auto lock = std::make_shared<QLockFile>(folder + QStringLiteral("/lock"));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            m_heldFolders.insert(folder, lock);
    }
    it->inherited << left.journal;
    writeNow(doc);
}

void RecoveryJournal::removeLeftBehind(const QStringList &journals)
{
    for (const QString &file : journals) {
        Entry e;
        e.journal = file;
        remove(e);
    }
}

void RecoveryJournal::forget(DocumentWindow *doc)
{
    // Closed, with or without saving: its journal goes.
    const auto it = m_docs.find(doc);
    if (it == m_docs.end())
        return;
    const QString file = m_own + QStringLiteral("/%1.journal").arg(it->number);
    const QStringList inherited = it->inherited;
    m_writer.start([file, inherited] {
        QFile::remove(file);
        removeLeftBehind(inherited);
    });
    delete it->quiet;
    delete it->longest;
    m_docs.erase(it);
}

bool RecoveryJournal::writeJournal(const QString &file, const Entry &e, QString *error)
{
    const QByteArray bytes = JournalFile::encode(e);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

std::optional<RecoveryJournal::Entry> RecoveryJournal::readJournal(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto bytes = TextFile::readAtMost(in, TextFile::kMaxBytes * 4, file);
    if (!bytes)
        return std::nullopt;
    auto e = JournalFile::decode(*bytes);
    if (e)
        e->journal = file;
    return e;
}

QList<RecoveryJournal::Entry> RecoveryJournal::leftBehind() const
{
    QList<Entry> found;
    const QStringList folders = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        const QString folder = m_root + u'/' + name;
        if (folder == m_own)
            continue;
        // A lock that can be taken belongs to nobody: that program is gone.
        QLockFile lock(folder + QStringLiteral("/lock"));
        lock.setStaleLockTime(0);
        // A lock whose program is gone is stale and taken over; one a running program holds is not
        // (unless this one holds it for journals it took over).
        if (!m_heldFolders.contains(folder)) {
            if (!lock.tryLock(0))
                continue;
            lock.unlock();
        }
        const QStringList journals = QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
        for (const QString &j : journals)
            if (auto e = readJournal(folder + u'/' + j))
                found.append(*e);
        if (journals.isEmpty())
            QDir(folder).removeRecursively();
    }
    std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.written < b.written; });
    return found;
}

void RecoveryJournal::remove(const Entry &entry)
{
    QFile::remove(entry.journal);
    const QString folder = QFileInfo(entry.journal).absolutePath();
    if (QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files).isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace tavro
