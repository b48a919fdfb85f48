/*
 * An MDI sub-window holding one document's TextEditor and its file state. The saved state is
 * stored as the text of the hidden label bsaved. setSavedState, the editor document's modified
 * flag and updateChangedMark together decide whether the title carries kChangedMark. setLoaded and
 * markWritten keep the format, the original bytes and the disk stamp that DocumentFiles uses when
 * saving. The status-bar fields are refreshed only while this window is the active document.
 */
#include "DocumentWindow.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentFiles.h"
#include "platform/HtmlHighlighter.h"
#include "platform/MessageBoxes.h"
#include "platform/TagMarks.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace tavro {

DocumentWindow::DocumentWindow(Application &app, Workspace &main)
    : m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("page"));
    // Closing deletes the window, but closeEvent can still refuse the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_caption = kUntitled;
    setWindowTitle(kUntitled);

    m_text = new TextEditor(this);
    m_text->setAccessibleName(m_caption); // a screen reader calls the text after its document
    m_text->setAccessibleDescription(QStringLiteral("HTML source"));
    // The lambdas read app's values at each call, so a change to TagCase or KeepIndent reaches
    // every open document.
    m_text->setTagCaseSource([&app] { return app.TagCase; });
    m_text->setKeepIndentSource([&app] { return app.KeepIndent; });
    new HtmlHighlighter(m_text);
    m_marks = new TagMarks(m_text);
    m_marks->setMarksShown(app.ShowTagMarks);
    setWidget(m_text);

    // The window's own menu (Close is Ctrl+W and Ctrl+F4 here) must not take keys the program's
    // menus claim: Qt would find the key ambiguous and run neither.
    const QList<QKeySequence> claimed = main.menuShortcuts();
    m_text->setReservedKeys(claimed);
    if (QMenu *own = systemMenu()) {
        for (QAction *a : own->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // Every system-menu key that the program's menus also claim is removed from that
            // action; its other keys stay.
            keys.removeIf([&claimed](const QKeySequence &k) { return claimed.contains(k); });
            a->setShortcuts(keys);
        }
    }

    // Hidden and only used as the holder of the saved state, which starts as kNew.
    m_bsaved = new QLabel(kNew, this);
    m_bsaved->setObjectName(QStringLiteral("bsaved"));
    m_bsaved->hide();

    connect(m_text, &TextEditor::textEdited, this, [this] {
        m_edited = true;
        // Only the first edit after a save changes the saved state; later edits only set m_edited.
        if (savedState() != kUnsaved)
            setSavedState(kUnsaved);
    });
    // The editor's document knows when undo brings its text back to the point it was last told
    // was saved (setModified(false)); the mark follows that and the saved state together.
    connect(m_text->document(), &QTextDocument::modificationChanged, this, &DocumentWindow::updateChangedMark);
    connect(m_text, &QPlainTextEdit::selectionChanged, this, &DocumentWindow::onSelectionChanged);
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, &DocumentWindow::onSelectionChanged);
    connect(m_text, &TextEditor::clicked, this, &DocumentWindow::ApplyWrapMargin);
    connect(m_text, &TextEditor::mouseMoved, this, [this] {
        // The info text is written only when it differs, not on every mouse move.
        if (m_main.info() != u"  ")
            m_main.setInfo(QStringLiteral("  "));
    });
    connect(m_text, &TextEditor::rightButtonPressed, this, [this](const QPoint &globalPos) {
        // The tag-only entries show when the trimmed selection begins with "<".
        const bool tag = m_text->selText().trimmed().startsWith(u'<');
        m_main.action(QStringLiteral("pmln1"))->setVisible(tag);
        m_main.action(QStringLiteral("pmhelp"))->setVisible(tag);
        if (QAction *popup = m_main.action(QStringLiteral("pumnu")); popup && popup->menu())
            popup->menu()->popup(globalPos);
    });
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::setCaption(const QString &caption)
{
    m_caption = caption;
    // The changed mark stays on the title if it was shown, and the accessible name follows the new
    // caption.
    setWindowTitle(m_markedChanged ? caption + kChangedMark : caption);
    m_text->setAccessibleName(caption);
}

void DocumentWindow::updateChangedMark()
{
    // The mark needs both the unsaved state and a modified document. Undoing back to the saved
    // point clears modified, which drops the mark while the state stays unsaved.
    const bool marked = savedState() == kUnsaved && m_text->document()->isModified();
    if (marked == m_markedChanged)
        return;
    m_markedChanged = marked;
    setWindowTitle(marked ? m_caption + kChangedMark : m_caption);
    emit markChanged();
}

QString DocumentWindow::savedState() const
{
    return m_bsaved->text();
}

void DocumentWindow::setSavedState(const QString &state)
{
    m_bsaved->setText(state);
    // Any state other than kUnsaved makes the current text the point that undo is measured
    // against.
    if (state != kUnsaved)
        m_text->document()->setModified(false); // the text as it is now is the saved one
    updateChangedMark();
    emit savedStateChanged();
}

void DocumentWindow::setFormat(const TextFormat &format)
{
    m_format = format;
    m_text->setShowsBytes(format.encoding == TextFormat::Encoding::Binary);
    if (m_main.ActiveDocument() == this)
        updateCounters();
}

void DocumentWindow::setLoaded(TextFile::Loaded loaded)
{
    m_format = loaded.format;
    m_utf8InBinaryAccepted = false;
    m_text->setShowsBytes(m_format.encoding == TextFormat::Encoding::Binary);
    m_text->setText(loaded.text);
    // Clearing undo keeps the user from undoing back into the previous file's text.
    m_text->document()->clearUndoRedoStacks();
    m_original = std::move(loaded.original);
    m_edited = false;
    if (m_main.ActiveDocument() == this)
        updateCounters();
}

void DocumentWindow::markInSyncWith(const QString &path, const std::optional<TextFile::FileStamp> &stamp)
{
    m_stampPath = path;
    m_stamp = stamp;
}

void DocumentWindow::markWritten(const QString &path, const QByteArray &bytes,
                                 const std::optional<TextFile::FileStamp> &stamp)
{
    // m_original survives only when the written bytes equal it; otherwise it is cleared.
    if (bytes != m_original)
        m_original.clear();
    m_edited = false;
    m_text->document()->setModified(false);
    updateChangedMark();
    markInSyncWith(path, stamp);
}

bool DocumentWindow::fileUnchangedOnDisk(const QString &path) const
{
    // With no stamp, or a different path, the file counts as unchanged; a stamp that cannot be
    // read now also counts as unchanged.
    if (path != m_stampPath || !m_stamp)
        return true;
    const auto now = TextFile::stampOf(path);
    return !now || *now == *m_stamp;
}

qint64 DocumentWindow::diskLength() const
{
    const qint64 chars = m_text->textLength();
    // With a two-character line break each line break adds one byte: "a\nb" counts 4 with CR LF
    // and 3 with LF.
    return m_format.lineBreak.size() > 1 ? chars + m_text->lineBreakCount() : chars;
}

qint64 DocumentWindow::diskLengthOf(QStringView text) const
{
    const qint64 chars = text.size();
    return m_format.lineBreak.size() > 1 ? chars + text.count(u'\n') : chars;
}

void DocumentWindow::ApplyWrapMargin()
{
    const bool wrap = m_main.action(QStringLiteral("mnuwwr"))->isChecked();
    const double innerWidth = Twips::fromPixels(widget() ? widget()->width() : width());
    // Widths are in twips: 6000 wide wraps at 5700. At 2500 or narrower, or with wrapping off,
    // lines do not wrap.
    if (wrap && innerWidth > 2500)
        m_text->setRightMargin(static_cast<int>(innerWidth - 300));
    else
        m_text->setRightMargin(TextEditor::kNoWrap);
}

void DocumentWindow::copyWindowFont()
{
    const QFont holder = m_main.fontHolder()->font();
    QFont f = m_text->font();
    // Only differing attributes are copied, and setFont runs only when the result differs from the
    // editor's font.
    if (f.family() != holder.family())
        f.setFamily(holder.family());
    if (f.pointSizeF() != holder.pointSizeF())
        f.setPointSizeF(holder.pointSizeF());
    if (f.bold() != holder.bold())
        f.setBold(holder.bold());
    if (f.italic() != holder.italic())
        f.setItalic(holder.italic());
    if (f != m_text->font())
        m_text->setFont(f);
}

void DocumentWindow::onActivate()
{
    // A closed window ignores activation, so it never writes to the status bar.
    if (m_closed)
        return;
    WaitCursor busy(m_text);
    updateCounters();
    updateColumn();
    m_main.setStatusField(Workspace::StatusField::Live, m_live ? QStringLiteral("LIVE") : QString());
    copyWindowFont();
    ApplyWrapMargin();
}

void DocumentWindow::setLive(bool live)
{
    m_live = live;
    if (!m_closed && m_main.ActiveDocument() == this)
        m_main.setStatusField(Workspace::StatusField::Live, m_live ? QStringLiteral("LIVE") : QString());
}

void DocumentWindow::updateCounters()
{
    m_main.setStatusField(Workspace::StatusField::Bytes, QString::number(diskLength()));
}

void DocumentWindow::onSelectionChanged()
{
    if (m_main.ActiveDocument() != this)
        return;
    updateCounters();
    updateColumn();
    // With a selection the line field is left empty and updateColumn shows the selection length
    // instead.
    if (m_text->selLength() > 0) {
        m_main.setStatusField(Workspace::StatusField::Line, QString());
        return;
    }
    // Lines and columns are shown 1-based.
    m_main.setStatusField(Workspace::StatusField::Line, QString::number(m_text->lineFromChar(m_text->selStart()) + 1));
}

void DocumentWindow::updateColumn()
{
    if (const int selected = m_text->selLength(); selected > 0)
        m_main.setStatusField(Workspace::StatusField::Column, QStringLiteral("Sel ") + QString::number(selected));
    else
        m_main.setStatusField(Workspace::StatusField::Column,
                              QStringLiteral("Col ") + QString::number(m_text->columnFromChar(m_text->selStart()) + 1));
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    ApplyWrapMargin();
}

void DocumentWindow::discard()
{
    m_discard = true;
    close();
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // Once closed, a further close is accepted without asking again.
    if (m_closed) {
        event->accept();
        return;
    }
    // Bytes shows 0 during the question; on refusal updateCounters puts the real count back.
    m_main.setStatusField(Workspace::StatusField::Bytes, QStringLiteral("0"));
    if (!m_discard && savedState() == kUnsaved) {
        // CloseCancelled is cleared before asking and set to 1 only on Cancel, so the caller can
        // tell whether this close was cancelled.
        m_app.CloseCancelled = 0;
        const auto answer = m_app.messages().ask(QStringLiteral("Save ") + caption() + QStringLiteral(" before closing?"),
                                                 MessageBoxes::Buttons::YesNoCancel, MessageBoxes::Icon::Question,
                                                 QStringLiteral("TAVRO"));
        if (answer == MessageBoxes::Answer::Cancel) {
            m_app.CloseCancelled = 1;
            updateCounters();
            event->ignore();
            return;
        }
        if (answer == MessageBoxes::Answer::Yes) {
            const bool written = caption() != kUntitled ? SaveDocument(m_app, m_main, *this, caption())
                                                        : SaveDocumentAs(m_app, m_main, *this);
            if (!written) {
                // Nothing was written (the save failed or Save As was cancelled): keep the window
                // and its text rather than lose the changes.
                updateCounters();
                event->ignore();
                return;
            }
        }
    }
    if (QAction *undo = m_main.action(QStringLiteral("mnuundel")))
        undo->setEnabled(false);
    // m_closed is set before the base close and the closed signal, so later activations and closes
    // are ignored.
    m_closed = true;
    m_main.setStatusField(Workspace::StatusField::Live, QString());
    m_main.setStatusField(Workspace::StatusField::Column, QString()); // the next active document says its own
    event->accept();
    QMdiSubWindow::closeEvent(event);
    emit closed();
}

} // namespace tavro
