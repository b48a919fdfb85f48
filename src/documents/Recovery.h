#pragma once

#include "documents/JournalFile.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <memory>

class QTimer;

namespace tavro {

class DocumentWindow;

/// Keeps a journal of every document with unsaved changes, so that typed work survives a crash.
/// Each running program writes into a folder of its own, locked while it runs; a folder whose
/// lock nobody holds was left by a program that did not end normally.
///
/// The folder is made in the first of the given places that can be written; when journals can
/// no longer be written there, the program moves on to the next place that can. Either is said
/// once (trouble()), and so is having no place at all.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    /// A document a program left behind.
    using Entry = JournalFile::Entry;

    /// $XDG_STATE_HOME/tavro32/recovery (~/.local/state/tavro32/recovery), then, where that
    /// cannot be written, $XDG_CACHE_HOME/tavro32/recovery, $XDG_RUNTIME_DIR/tavro32/recovery
    /// and a folder of this user's own in the temporary folder.
    static QStringList defaultFolders();

    /// Journals go into the first of `folders` that can be written; journals left behind are
    /// looked for in all of them.
    explicit RecoveryJournal(const QStringList &folders = defaultFolders(), QObject *parent = nullptr);
    explicit RecoveryJournal(const QString &folder, QObject *parent = nullptr)
        : RecoveryJournal(QStringList{folder}, parent)
    {
    }
    /// A normal end: the journals and the program's folder go.
    ~RecoveryJournal() override;

    /// How long typing must pause before a journal is written, and the longest wait while typing
    /// goes on.
    void setDelays(int quietMs, int longestMs);

    /// Journals this document from now on.
    void watch(DocumentWindow *doc);
    /// Writes the document's journal now (when it has unsaved changes), as the timers do.
    void writeNow(DocumentWindow *doc);
    /// For a document recovered from `left`: journals it now, and removes `left` only once its
    /// text is safe elsewhere, when this document's own journal is written, or it is saved or
    /// closed.
    void adopt(DocumentWindow *doc, const Entry &left);
    /// Waits until the journals and removals asked for so far are on disk.
    void flush() { m_writer.waitForDone(); }
    /// The journal file of a document (it may not exist).
    QString journalOf(DocumentWindow *doc) const;

    /// What programs that ended abnormally left, oldest first. Folders other programs hold are
    /// never touched.
    QList<Entry> leftBehind() const;
    /// Removes a journal left behind (after it was recovered or discarded), and its folder when
    /// that is empty.
    static void remove(const Entry &entry);

    static bool writeJournal(const QString &file, const Entry &entry, QString *error = nullptr);
    static std::optional<Entry> readJournal(const QString &file);

signals:
    /// Journals cannot be written where they should be: `message` says where they go instead,
    /// or, with `unprotected`, that no place can be written, so typed work is not kept against a
    /// crash. Each is said once.
    void trouble(const QString &message, bool unprotected);

private:
    struct Watched
    {
        QTimer *quiet = nullptr;
        QTimer *longest = nullptr;
        int number = 0;
        /// Journals that hold this document's text until its own journal is written.
        QStringList inherited;
        /// Writes of this journal waiting for the writer's thread: while one waits (a slow
        /// disk), the next is put off rather than queued with a copy of the text of its own.
        std::shared_ptr<std::atomic<int>> waiting = std::make_shared<std::atomic<int>>(0);
    };
    void edited(DocumentWindow *doc);
    void forget(DocumentWindow *doc);
    static void removeLeftBehind(const QStringList &journals);
    /// Makes and locks a folder of this program's own in `root`; false, with `why`, when it
    /// cannot.
    bool openFolder(const QString &root, QString *why);
    /// Opens a folder in the first place that can be written, leaving out those where writing
    /// failed before; `why` says why the first place tried could not be used.
    bool openAnyFolder(QString *why);
    /// A journal could not be written into `folder`: moves on to another place, and says so.
    void writeFailed(const QString &folder, const QString &why);
    void report(const QString &message, bool unprotected);

    QStringList m_roots;
    QString m_root; // where this program's folder is
    QString m_own;
    std::unique_ptr<QLockFile> m_lock;
    /// Folders this program wrote into before it moved on: locked until it ends.
    std::vector<std::unique_ptr<QLockFile>> m_formerLocks;
    QStringList m_formerOwn;
    QStringList m_failedRoots;
    std::optional<std::pair<QString, bool>> m_untold; // trouble found before anyone listened
    bool m_toldMoved = false;
    bool m_toldUnprotected = false;
    // A change is on disk at most 5 s after it was made, while typing goes on too.
    int m_quietMs = 3000;
    int m_longestMs = 5000;
    int m_next = 0;
    QHash<DocumentWindow *, Watched> m_docs;
    /// The folders of programs gone whose journals documents here inherited: locked, so that a
    /// program started meanwhile does not offer them too.
    QHash<QString, std::shared_ptr<QLockFile>> m_heldFolders;
    /// Journals are encoded and written here, one at a time and in order, so typing never waits
    /// for the disk; removals go the same way, so a late write cannot bring a journal back.
    QThreadPool m_writer;
};

} // namespace tavro
