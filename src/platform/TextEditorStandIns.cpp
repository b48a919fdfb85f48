#include "TextEditor.h"
#include "TextFile.h"

#include <QDataStream>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

// A binary document's stand-ins: which are the file's bytes and which are characters typed in.
// See setShowsBytes().
//
// The file's bytes are the stand-ins as the file was read, so a text just set needs nothing (an
// opened file is as fast to show as before, and gives its bytes back untouched); a stand-in the
// user types or pastes carries a mark in its character format. The text control's undo keeps character
// formats as it keeps the text, so undo and redo bring back what each stand-in was. Nothing
// else in the document has a character format of its own (colours are the layout's).

namespace tavro {

namespace {
// The character format property of a stand-in that is a character typed in, not a byte.
constexpr int kTypedStandIn = QTextFormat::UserProperty + 2;

QTextCharFormat typedFormat()
{
    QTextCharFormat f;
    f.setProperty(kTypedStandIn, true);
    return f;
}

bool isTyped(const QTextCharFormat &format)
{
    return format.boolProperty(kTypedStandIn);
}

bool holdsStandIn(QStringView text)
{
    for (const QChar c : text)
        if (TextFile::isStandIn(c))
            return true;
    return false;
}

// What the text control makes a block break of (as where the text is put in).
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

/// Calls `f(position, typed)` for each stand-in in [from, to) of the document.
template<class F>
void forEachStandIn(const QTextDocument &document, int from, int to, F f)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const bool typed = isTyped(fragment.charFormat());
            const QString text = fragment.text();
            for (int at = start; at < end; ++at)
                if (TextFile::isStandIn(text[at - fragment.position()]))
                    f(at, typed);
        }
    }
}
} // namespace

void TextEditor::setShowsBytes(bool showsBytes)
{
    if (showsBytes == m_showsBytes)
        return;
    m_showsBytes = showsBytes;
    m_hasTypedStandIns = false;
}

std::vector<qsizetype> TextEditor::typedStandIns() const
{
    std::vector<qsizetype> typed;
    if (!m_showsBytes || !m_hasTypedStandIns)
        return typed;
    forEachStandIn(*document(), 0, document()->characterCount(), [&](int at, bool isTypedHere) {
        if (isTypedHere)
            typed.push_back(toText(at));
    });
    return typed;
}

void TextEditor::markTypedStandIns(const std::vector<qsizetype> &positions)
{
    if (!m_showsBytes || positions.empty())
        return;
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    const int n = textLength();
    for (const qsizetype p : positions) {
        if (p < 0 || p >= n)
            continue;
        const int at = toDocument(p, true);
        if (!TextFile::isStandIn(doc->characterAt(at)))
            continue; // not a stand-in: nothing to tell apart
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(typedFormat());
        m_hasTypedStandIns = true;
    }
    doc->setUndoRedoEnabled(undo);
}

std::vector<qsizetype> TextEditor::typedIn(int start, int length) const
{
    std::vector<qsizetype> typed;
    if (!m_showsBytes || !m_hasTypedStandIns || length <= 0)
        return typed;
    const QTextCursor c = cursorForText(start, length);
    forEachStandIn(*document(), c.selectionStart(), c.selectionEnd(), [&](int at, bool isTypedHere) {
        if (isTypedHere)
            typed.push_back(toText(at) - start);
    });
    return typed;
}

std::vector<qsizetype> TextEditor::allStandIns(QStringView text)
{
    std::vector<qsizetype> all;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (TextFile::isStandIn(text[i]))
            all.push_back(i);
    return all;
}

void TextEditor::putIn(const QString &text, std::vector<qsizetype> typed)
{
    m_typedPut = std::move(typed);
    replaceSelection(text);
}

void TextEditor::carrySelectionInto(const QString &text)
{
    // A command that puts the selection back with more around it (a tag wrapped around it)
    // keeps what its stand-ins were.
    if (m_typedPut || !m_showsBytes || !m_hasTypedStandIns || !hasSelection())
        return;
    std::vector<qsizetype> typed = typedIn(selStart(), selLength());
    if (typed.empty())
        return;
    const qsizetype at = text.indexOf(selText());
    if (at < 0)
        return;
    for (qsizetype &p : typed)
        p += at;
    m_typedPut = std::move(typed);
}

bool TextEditor::hasSelection() const
{
    return textCursor().hasSelection();
}

void TextEditor::markPutIn(int from, QStringView text)
{
    const std::vector<qsizetype> typedList = std::exchange(m_typedPut, std::nullopt).value_or(std::vector<qsizetype>{});
    if (!m_showsBytes || !holdsStandIn(text))
        return;
    // The text lies from `from` on, one character of the document for each of it, with a block
    // break between pieces of a long line that the text does not hold.
    QTextDocument *doc = document();
    QTextCursor mark(doc);
    auto nextTyped = typedList.begin();
    const qsizetype n = text.size();
    qsizetype i = 0;
    int p = from;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && i < n; block = block.next()) {
        const qsizetype run = qMin<qsizetype>(block.position() + block.length() - 1 - p, n - i);
        for (qsizetype k = 0; k < run; ++k) {
            const QChar ch = text[i + k];
            if (!TextFile::isStandIn(ch))
                continue;
            while (nextTyped != typedList.end() && *nextTyped < i + k)
                ++nextTyped;
            const bool typed = nextTyped != typedList.end() && *nextTyped == i + k;
            const int at = p + static_cast<int>(k);
            if (doc->characterAt(at) != ch)
                continue;
            mark.setPosition(at + 1);
            if (isTyped(mark.charFormat()) == typed)
                continue; // as it came in (the format of the text before it)
            mark.setPosition(at);
            mark.setPosition(at + 1, QTextCursor::KeepAnchor);
            mark.setCharFormat(typed ? typedFormat() : QTextCharFormat());
            m_hasTypedStandIns = m_hasTypedStandIns || typed;
        }
        i += run;
        p += static_cast<int>(run) + 1; // past the block break
        if (i < n && isLineBreak(text[i]))
            ++i;
    }
}

QMimeData *TextEditor::selectionMimeData() const
{
    return mimeDataOf(selText(), m_showsBytes, typedIn(selStart(), selLength()));
}

QMimeData *TextEditor::mimeDataOf(const QString &text, bool showsBytes, const std::vector<qsizetype> &typed)
{
    auto *data = new QMimeData;
    if (!showsBytes) {
        data->setText(text);
        return data;
    }
    // Other programs, and documents that are not binary, get the bytes as the control characters
    // they are; a binary document gets the text and which of its stand-ins are characters.
    QString plain = text;
    auto nextTyped = typed.begin();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (nextTyped != typed.end() && *nextTyped == i)
            ++nextTyped;
        else if (TextFile::isStandIn(plain[i]))
            plain[i] = QChar(TextFile::byteOfStandIn(plain[i]));
    }
    data->setText(plain);
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << text << QList<qint64>(typed.begin(), typed.end());
    data->setData(kTextMimeType, payload);
    return data;
}

void TextEditor::pasteFrom(const QMimeData *source)
{
    if (!source)
        return;
    if (m_showsBytes && source->hasFormat(kTextMimeType)) {
        QDataStream in(source->data(kTextMimeType));
        QString text;
        QList<qint64> typed;
        in >> text >> typed;
        if (in.status() == QDataStream::Ok) {
            putIn(text, std::vector<qsizetype>(typed.begin(), typed.end()));
            return;
        }
    }
    if (!source->hasText())
        return;
    const QString text = withEditorLineBreaks(source->text());
    if (!m_showsBytes) {
        replaceSelection(text);
        return;
    }
    // A stand-in from elsewhere is the character; a NUL from elsewhere is the byte.
    std::vector<qsizetype> typed = allStandIns(text);
    QString withBytes = text;
    for (QChar &c : withBytes)
        if (c.isNull())
            c = QChar(TextFile::kNulStandIn);
    putIn(withBytes, std::move(typed));
}

bool TextEditor::putInComposedStandIns(const QString &text)
{
    if (!m_showsBytes || !holdsStandIn(text))
        return false;
    putIn(text, allStandIns(text));
    return true;
}

} // namespace tavro
