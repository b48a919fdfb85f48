#include "Recovery.h"

#include "documents/DocumentWindow.h"
#include "platform/PrivateFolder.h"
#include "platform/TextEditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

QStringList RecoveryJournal::defaultFolders()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QStringList folders{state + QStringLiteral("/tavro32/recovery"), cache + QStringLiteral("/tavro32/recovery")};
    // On another file system, often: a full or read-only home leaves these.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders << runtime + QStringLiteral("/tavro32/recovery");
    folders << QDir::tempPath() + QStringLiteral("/tavro32-%1-recovery").arg(::geteuid());
    return folders;
}

RecoveryJournal::RecoveryJournal(const QStringList &folders, QObject *parent) : QObject(parent), m_roots(folders)
{
    m_writer.setMaxThreadCount(1);
    QString why;
    const bool opened = openAnyFolder(&why);
    const QString first = m_roots.value(0);
    if (!opened)
        m_untold = {QStringLiteral("Unsaved work cannot be kept for recovery after a crash: %1 cannot be written (%2), "
                                   "and no other folder can. Save your documents to keep your work.")
                        .arg(QDir::toNativeSeparators(first), why),
                    true};
    else if (m_root != first)
        m_untold = {QStringLiteral("Unsaved work is kept for recovery in %1: %2 cannot be written (%3).")
                        .arg(QDir::toNativeSeparators(m_root), QDir::toNativeSeparators(first), why),
                    false};
}

bool RecoveryJournal::openFolder(const QString &root, QString *why)
{
    const QByteArray native = QFile::encodeName(root);
    // The runtime folder is shared with the single-instance socket, which accepts it only as a
    // private folder: made here first, it must be made as that one makes it.
    if (const QString runtime = PrivateFolder::runtimePath(); root.startsWith(runtime + u'/')) {
        if (!PrivateFolder::make(runtime, why))
            return false;
    }
    if (!QDir().mkpath(root)) {
        *why = qt_error_string(errno);
        return false;
    }
    // Only a folder of this user's own: in a shared place another user could have made it.
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        *why = QStringLiteral("the folder belongs to another user");
        return false;
    }
    // Private, unless a link leads there: the folder it names is not ours to change.
    if (struct stat link = {}; ::lstat(native.constData(), &link) == 0 && !S_ISLNK(link.st_mode))
        ::chmod(native.constData(), S_IRWXU);
    const QString own = root + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkdir(own)) {
        *why = qt_error_string(errno);
        return false;
    }
    auto lock = std::make_unique<QLockFile>(own + QStringLiteral("/lock"));
    lock->setStaleLockTime(0); // held for as long as the program runs
    if (!lock->tryLock(0)) {
        *why = lock->error() == QLockFile::PermissionError ? qt_error_string(EACCES) : qt_error_string(errno);
        QDir(own).removeRecursively();
        return false;
    }
    m_root = root;
    m_own = own;
    m_lock = std::move(lock);
    return true;
}

bool RecoveryJournal::openAnyFolder(QString *why)
{
    QString firstWhy;
    for (const QString &root : std::as_const(m_roots)) {
        if (m_failedRoots.contains(root))
            continue;
        QString whyHere;
        const bool opened = openFolder(root, &whyHere);
        if (firstWhy.isEmpty())
            firstWhy = whyHere;
        if (opened)
            break;
    }
    *why = firstWhy;
    return m_lock != nullptr;
}

void RecoveryJournal::writeFailed(const QString &folder, const QString &why)
{
    if (folder != m_own || !m_lock)
        return; // moved on already
    const QString failedRoot = m_root;
    const QString failedOwn = m_own;
    m_failedRoots << failedRoot;
    std::unique_ptr<QLockFile> failedLock = std::move(m_lock);
    QString whyElsewhere;
    if (!openAnyFolder(&whyElsewhere)) {
        // Nowhere else: go on trying here, the cause may pass (a disk with room again).
        m_root = failedRoot;
        m_own = failedOwn;
        m_lock = std::move(failedLock);
        report(QStringLiteral("Unsaved work cannot be kept for recovery after a crash: %1 cannot be written (%2), "
                              "and no other folder can. Save your documents to keep your work.")
                   .arg(QDir::toNativeSeparators(failedRoot), why),
               true);
        return;
    }
    // The journals written there are older than what goes into the new folder: each goes once
    // its successor is written.
    m_formerLocks.push_back(std::move(failedLock));
    m_formerOwn << failedOwn;
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        it->inherited << failedOwn + QStringLiteral("/%1.journal").arg(it->number);
        writeNow(it.key());
    }
    report(QStringLiteral("Unsaved work is kept for recovery in %1: %2 cannot be written (%3).")
               .arg(QDir::toNativeSeparators(m_root), QDir::toNativeSeparators(failedRoot), why),
           false);
}

void RecoveryJournal::report(const QString &message, bool unprotected)
{
    bool &told = unprotected ? m_toldUnprotected : m_toldMoved;
    if (told)
        return;
    told = true;
    // Said from the event loop: the writer's news arrives there, and a message box must not
    // come up in the middle of making a window.
    QMetaObject::invokeMethod(this, [this, message, unprotected] { emit trouble(message, unprotected); },
                              Qt::QueuedConnection);
}

RecoveryJournal::~RecoveryJournal()
{
    // A normal end: the journals and the program's folders go.
    m_writer.waitForDone();
    for (auto it = m_docs.begin(); it != m_docs.end(); ++it) {
        QFile::remove(journalOf(it.key()));
        removeLeftBehind(it->inherited);
    }
    m_lock.reset(); // unlocks and removes the lock file
    m_heldFolders.clear();
    m_formerLocks.clear();
    if (!m_own.isEmpty())
        QDir(m_own).removeRecursively();
    for (const QString &folder : std::as_const(m_formerOwn))
        QDir(folder).removeRecursively();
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
    // What went wrong before anyone listened is said now that there is work to keep.
    if (m_untold) {
        report(m_untold->first, m_untold->second);
        m_untold.reset();
    }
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
    if (it == m_docs.end())
        return;
    QString why;
    if (!m_lock && !openAnyFolder(&why))
        return; // nowhere to write: said at the start; tried again at the next write
    it->quiet->stop();
    it->longest->stop();
    if (doc->savedState() != DocumentWindow::kUnsaved || doc->isClosed())
        return;
    if (*it->waiting > 0) {
        it->longest->start(1000); // tried again once the write before this one has begun
        return;
    }
    Entry e;
    e.path = doc->caption() == DocumentWindow::kUntitled ? QString() : doc->caption();
    e.untitled = it->number;
    e.format = doc->format();
    if (!e.path.isEmpty() && doc->stampPath() == e.path)
        e.stamp = doc->stamp();
    e.written = QDateTime::currentDateTime();
    // One copy of the characters here; the text is made of it on the writer's thread, so that
    // typing on in a large document waits as little as it can.
    const auto snapshot = std::make_shared<const TextSnapshot>(doc->editor()->snapshot());
    const QString file = journalOf(doc);
    // What this document inherited goes only once its own journal is on disk.
    const QStringList inherited = it->inherited;
    ++*it->waiting;
    m_writer.start([this, file, e, snapshot, inherited, folder = m_own, waiting = it->waiting]() mutable {
        --*waiting;
        e.text = snapshot->text();
        e.typedStandIns = snapshot->typedStandIns;
        QString error;
        if (writeJournal(file, e, &error)) {
            removeLeftBehind(inherited);
            return;
        }
        // The program's side decides where to go next. (The destructor waits for this task, and
        // a call queued for a deleted object is dropped.)
        QMetaObject::invokeMethod(this, [this, folder, error] { writeFailed(folder, error); }, Qt::QueuedConnection);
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
    // As documents are saved: whole or not at all, and a failure says why.
    return TextFile::save(file, JournalFile::encode(e), error);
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
    QStringList folders;
    for (const QString &root : m_roots)
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders << root + u'/' + name;
    for (const QString &folder : std::as_const(folders)) {
        if (folder == m_own || m_formerOwn.contains(folder))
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
