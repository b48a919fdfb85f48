/*
 * Turns typed "line" or "line:column" text into a place in the active document and moves the caret
 * there. prepare fills the prompt with the line count and the box with the caret's current line,
 * and opened selects that text for retyping. accept parses it with ParseLineJump against the
 * editor's line lengths. A bad entry shows its message in the hidden error label and keeps the
 * dialog open; a good one sets the selection start, centres the caret and closes.
 */
#include "GoToLineDialog.h"

#include "workspace/Application.h"
#include "platform/TextEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavro {

namespace {
/// A whole number of digits only, or nothing.
std::optional<int> numberIn(QStringView text)
{
    text = text.trimmed();
    // Only ASCII digits pass, so a sign, a decimal point or inner blanks give nullopt: " 12 "
    // gives 12, while "+3" gives nothing.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    // Too many digits for an int make toInt fail, which also gives nullopt.
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString quoted(QStringView text)
{
    return u'"' + text.trimmed().toString() + u'"';
}
} // namespace

LineJump ParseLineJump(QStringView typed, int lineCount, const std::function<int(int)> &lineLength)
{
    LineJump jump;
    if (typed.trimmed().isEmpty()) {
        jump.error = QStringLiteral("Type a line number, or line:column.");
        return jump;
    }
    // Only the first colon splits; everything after it, further colons included, is the column
    // part and then fails numberIn.
    const qsizetype colon = typed.indexOf(u':');
    const QStringView linePart = colon < 0 ? typed : typed.left(colon);
    const std::optional<int> line = numberIn(linePart);
    if (!line) {
        jump.error = quoted(linePart) + QStringLiteral(" is not a line number.");
        return jump;
    }
    if (*line < 1 || *line > lineCount) {
        jump.error = QStringLiteral("There is no line %1: the document has %2 %3.")
                         .arg(*line)
                         .arg(lineCount)
                         .arg(lineCount == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
        return jump;
    }
    jump.line = *line - 1;
    if (colon < 0)
        return jump;
    const QStringView columnPart = typed.mid(colon + 1);
    const std::optional<int> column = numberIn(columnPart);
    if (!column) {
        jump.error = quoted(columnPart) + QStringLiteral(" is not a column number.");
        return jump;
    }
    const int length = lineLength(jump.line);
    if (*column < 1 || *column > length + 1) {
        jump.error = QStringLiteral("Line %1 has no column %2: it is %3 %4 long.")
                         .arg(*line)
                         .arg(*column)
                         .arg(length)
                         .arg(length == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
        return jump;
    }
    jump.column = *column - 1;
    return jump;
}

GoToLineDialog::GoToLineDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Go to Line"), {})
{
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_typed = new QLineEdit(this);
    m_typed->setObjectName(QStringLiteral("Text1"));
    m_typed->setMinimumWidth(220);
    m_prompt->setBuddy(m_typed);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText); // shows what was typed, whatever it is
    m_error->hide();
    layout->addWidget(m_prompt);
    layout->addWidget(m_typed);
    layout->addWidget(m_error);
    layout->addLayout(okCancelRow("Command1", "Command2"));
    layout->setSizeConstraint(QLayout::SetFixedSize); // grows for the error line, and back
    // A new try hides the last error.
    connect(m_typed, &QLineEdit::textEdited, m_error, &QWidget::hide);
}

bool GoToLineDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    // A text with no line breaks still has one line.
    const int lines = ed->lineBreakCount() + 1;
    m_prompt->setText(QStringLiteral("&Line (1 - %1), or line:column:").arg(lines));
    m_typed->setText(QString::number(ed->lineFromChar(ed->selStart()) + 1));
    return true;
}

void GoToLineDialog::opened()
{
    m_typed->setFocus();
    m_typed->selectAll();
}

void GoToLineDialog::accept()
{
    TextEditor *ed = app().activeEditor();
    // With no active editor when OK is pressed, the dialog closes as rejected.
    if (!ed) {
        DialogFrame::reject();
        return;
    }
    const auto lineLength = [ed](int line) {
        const int start = ed->charFromLine(line);
        const int next = ed->charFromLine(line + 1);
        return (next < 0 ? ed->textLength() : next - 1) - start;
    };
    const LineJump jump = ParseLineJump(m_typed->text(), ed->lineBreakCount() + 1, lineLength);
    if (!jump.error.isEmpty()) {
        m_error->setText(jump.error);
        m_error->show();
        m_typed->setFocus();
        m_typed->selectAll();
        return;
    }
    ed->setSelStart(ed->charFromLine(jump.line) + jump.column);
    ed->centerCursor();
    DialogFrame::accept();
}

void GoToLineDialog::registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnugotoline"), [&app, &main] {
        if (main.ActiveDocument())
            DialogFrame::open<GoToLineDialog>(app, main);
    });
}

} // namespace tavro
