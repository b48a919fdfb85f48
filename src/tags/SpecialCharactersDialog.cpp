/*
 * Shows the special characters list and writes the chosen line's code into the active editor.
 * SpecialCharacterColumns() splits each fixed list line into symbol, code and description columns,
 * relying on SpecialCharacterCode() to find the code. Each row also keeps its whole line. Clicking
 * or moving to a row records its code in m_code. A double-click or Enter calls insert(), which
 * closes the window and replaces the editor's selection with that code. openingSize() measures the
 * filled and resized list, so it is called only after the columns are sized.
 */
#include "SpecialCharactersDialog.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavro {

const QStringList &SpecialCharacterEntries()
{
    // The symbols are the characters themselves (Latin-1 and Unicode agree on all of them).
    static const QStringList entries = [] {
        const char16_t *const lines[] = {
            u"\"    &quot;      quotation mark",
            u"     &nbsp;      non-breaking space",
            u"&    &amp;       ampersand",
            u"\u00A9    &copy;      Copyright symbol",
            u"\u00A9    &#169;      Copyright symbol",
            u"\u00AE    &reg;       Registered symbol",
            u"TM   &trade;     Trademark symbol",
            u"<    &lt;        Less than symbol",
            u">    &gt;        Greater than symbol",
            u"\u00E0    &agrave;    a - grave symbol",
            u"\u00E4    &auml;      a - short symbol",
            u"\u00E1    &aacute;    a - acute symbol",
            u"\u00C0    &Agrave;    A - grave symbol",
            u"\u00C4    &Auml;      A - short symbol",
            u"\u00C1    &Aacute;    A - acute symbol",
            u"\u00E8    &egrave;    e - grave symbol",
            u"\u00EB    &euml;      e - short symbol",
            u"\u00E9    &eacute;    e - acute symbol",
            u"\u00C9    &Eacute;    E - acute symbol",
            u"\u00C8    &Egrave;    E - grave symbol",
            u"\u00CB    &Euml;      E - short symbol",
            u"\u00EC    &igrave;    i - grave symbol",
            u"\u00EF    &iuml;      i - short symbol",
            u"\u00ED    &iacute;    i - acute symbol",
            u"\u00CD    &Iacute;    I - acute symbol",
            u"\u00CC    &Igrave;    I - grave symbol",
            u"\u00CF    &Iuml;      I - short symbol",
            u"\u00F8    &oslash;    o - slash symbol",
            u"\u00F3    &oacute;    o - acute symbol",
            u"\u00F2    &ograve;    o - grave symbol",
            u"\u00F6    &ouml;      o - short symbol",
            u"\u00D8    &Oslash;    O - slash symbol",
            u"\u00D3    &Oacute;    O - acute symbol",
            u"\u00D2    &Ograve;    O - grave symbol",
            u"\u00D6    &Ouml;      O - short symbol",
            u"\u00FA    &uacute;    u - acute symbol",
            u"\u00F9    &ugrave;    u - grave symbol",
            u"\u00FC    &uuml;      u - short symbol",
            u"\u00D9    &Ugrave;    U - grave symbol",
            u"\u00DA    &Uacute;    U - acute symbol",
        };
        QStringList out;
        for (const char16_t *line : lines)
            out << QString::fromUtf16(line);
        return out;
    }();
    return entries;
}

QString SpecialCharacterCode(const QString &entry)
{
    // Drops the symbol, which is the first character of each line. For example, "&    &amp;
    // ampersand" loses its "&", the blanks are stripped, and the text up to and including the
    // first ";" gives "&amp;".
    QString rest = entry.mid(1);
    // On the trademark line, "TM   &trade;..." becomes "M   &trade;...", so dropping the "M"
    // leaves only blanks before "&trade;".
    if (rest.startsWith(u'M'))
        rest.remove(0, 1); // the second letter of "TM"
    qsizetype i = 0;
    while (i < rest.size() && rest[i] == u' ')
        ++i;
    rest.remove(0, i);
    const qsizetype semicolon = rest.indexOf(u';');
    // A line with no ";" returns everything after the blanks, description included.
    return semicolon < 0 ? rest : rest.left(semicolon + 1);
}

QStringList SpecialCharacterColumns(const QString &entry)
{
    const QString code = SpecialCharacterCode(entry);
    // Searching from position 1 skips the symbol; the ampersand line splits into "&", "&amp;" and
    // "ampersand".
    const qsizetype at = entry.indexOf(code, 1);
    // A line whose code cannot be found is shown whole in the first column, with the other two
    // columns empty.
    if (code.isEmpty() || at < 0)
        return {entry, QString(), QString()};
    return {entry.left(at).trimmed(), code, entry.mid(at + code.size()).trimmed()};
}

namespace {
const int kLineColumn = 0; // the column whose item data holds the whole line
}

SpecialCharactersDialog::SpecialCharactersDialog(Application &app, Workspace &main, bool blocksMain)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Special Characters -quick reference"),
                  {.placement = Placement::Stored,
                   .modality = blocksMain ? Modality::BlocksMain : Modality::Modeless,
                   .sizable = true,
                   .closesWhenLeft = true,
                   .coversToolBox = false, // modal or not, the tool box stays usable beside it
                   .topKey = SettingsKeys::SpecialCharsTop,
                   .leftKey = SettingsKeys::SpecialCharsLeft})
{
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(9.75);
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setAccessibleName(QStringLiteral("Special characters"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Code"), QStringLiteral("Description")});
    m_list->header()->setFont(font()); // headings in the window's font, lines in the fixed one
    m_list->header()->setSectionsMovable(false);
    m_list->setFont(fixed);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    for (const QString &entry : SpecialCharacterEntries()) {
        auto *item = new QTreeWidgetItem(m_list, SpecialCharacterColumns(entry));
        // The stored whole line, not the shown columns, is what the code is later taken from.
        item->setData(kLineColumn, Qt::UserRole, entry);
        // A blank symbol (the no-break space) is read out by its description.
        if (item->text(0).trimmed().isEmpty())
            item->setData(0, Qt::AccessibleTextRole, item->text(2).trimmed());
    }
    // The fixed-pitch font keeps the rows in even columns. Each column is sized to its widest text
    // and then widened by two blanks, so neighbouring columns don't touch.
    const int gap = 2 * QFontMetrics(fixed).horizontalAdvance(u' '); // between one column and the next
    for (int c = 0; c < m_list->columnCount(); ++c) {
        m_list->resizeColumnToContents(c);
        m_list->header()->resizeSection(c, m_list->header()->sectionSize(c) + gap);
    }
    // This filter on the list is what lets Enter insert; see eventFilter().
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    // Must follow the column sizing above, because openingSize() sums the section widths.
    resize(openingSize());
    setMinimumSize(120, 40);

    const auto lineOf = [](QTreeWidgetItem *item) { return item->data(kLineColumn, Qt::UserRole).toString(); };
    connect(m_list, &QTreeWidget::itemClicked, this, [this, lineOf](QTreeWidgetItem *item) {
        m_code = SpecialCharacterCode(lineOf(item));
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this, lineOf](QTreeWidgetItem *item) {
        // currentItemChanged can pass nullptr when there is no current item; m_code then keeps the
        // last code.
        if (item)
            m_code = SpecialCharacterCode(lineOf(item));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &SpecialCharactersDialog::insert);
}

QSize SpecialCharactersDialog::openingSize() const
{
    // The width is the largest of what the list needs, what the caption needs and a fixed floor.
    // The height is the larger of a dozen rows plus the header, and a fixed floor.
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * m_list->frameWidth();
    int columns = 0;
    for (int c = 0; c < m_list->columnCount(); ++c)
        columns += m_list->header()->sectionSize(c);
    // The list needs the section widths, the frame on both sides and a vertical scroll bar, since
    // more lines exist than the twelve rows shown.
    const int listWidth = columns + frame + m_list->verticalScrollBar()->sizeHint().width();
    // The window manager draws the caption in its own font beside an icon and three buttons;
    // a bold window font and four title-bar heights is a fair measure of what it needs.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle())
                           + 4 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int rows = 12;
    // Row 0's height is used for all twelve rows, which holds because the rows are set to a
    // uniform height.
    const int listHeight = m_list->header()->sizeHint().height() + rows * m_list->sizeHintForRow(0) + frame;
    const int width = std::max({listWidth + margins.left() + margins.right(), titleWidth, qRound(4770 / 15.0)});
    const int height = std::max(listHeight + margins.top() + margins.bottom(), qRound(3135 / 15.0));
    return {width, height};
}

void SpecialCharactersDialog::opened()
{
    m_list->setFocus();
}

bool SpecialCharactersDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter inserts the chosen line, as a double-click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            insert(m_list->currentItem());
            return true;
        }
    }
    // Every other event, including other keys on the list, goes to DialogFrame's own filter.
    return DialogFrame::eventFilter(watched, event);
}

void SpecialCharactersDialog::insert(QTreeWidgetItem *item)
{
    // With no item given, the code last recorded in m_code is written.
    if (item)
        m_code = SpecialCharacterCode(item->data(kLineColumn, Qt::UserRole).toString());
    // The code is held in a local and written only after accept(), so the window has closed before
    // the text changes and the editor takes the focus last. With no active editor the window still
    // closes and nothing is written.
    const QString code = m_code;
    accept();
    // Straight into the text: the editor's own change handling marks the document.
    if (TextEditor *ed = app().activeEditor()) {
        ed->replaceSelection(code);
        ed->setFocus();
    }
}

} // namespace tavro
