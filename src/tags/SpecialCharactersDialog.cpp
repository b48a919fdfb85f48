#include "SpecialCharactersDialog.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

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
    QString rest = entry.mid(1);
    if (rest.startsWith(u'M'))
        rest.remove(0, 1); // the second letter of "TM"
    qsizetype i = 0;
    while (i < rest.size() && rest[i] == u' ')
        ++i;
    rest.remove(0, i);
    const qsizetype semicolon = rest.indexOf(u';');
    return semicolon < 0 ? rest : rest.left(semicolon + 1);
}

SpecialCharactersDialog::SpecialCharactersDialog(Application &app, MainWindow &main, bool blocksMain)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Special Characters -quick reference"),
                  {.placement = Placement::Stored,
                   .modality = blocksMain ? Modality::BlocksMain : Modality::Modeless,
                   .sizable = true,
                   .closesWhenLeft = true,
                   .coversToolBox = blocksMain,
                   .topKey = SettingsKeys::SpecialCharsTop,
                   .leftKey = SettingsKeys::SpecialCharsLeft})
{
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(9.75);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("Symbol      Code           Description"), this);
    header->setFont(fixed);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(fixed);
    m_list->addItems(SpecialCharacterEntries());
    m_list->installEventFilter(this);
    header->setBuddy(m_list);
    layout->addWidget(header);
    layout->addWidget(m_list, 1);
    resize(qRound(4770 / 15.0), qRound(3135 / 15.0));
    setMinimumSize(120, 40);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_code = SpecialCharacterCode(item->text());
    });
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            m_code = SpecialCharacterCode(item->text());
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SpecialCharactersDialog::insert);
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
    return DialogFrame::eventFilter(watched, event);
}

void SpecialCharactersDialog::insert(QListWidgetItem *item)
{
    if (item)
        m_code = SpecialCharacterCode(item->text());
    const QString code = m_code;
    accept();
    // Straight into the text: the editor's own change handling marks the document.
    if (TextEditor *ed = app().activeEditor()) {
        ed->replaceSelection(code);
        ed->setFocus();
    }
}

} // namespace tavro
