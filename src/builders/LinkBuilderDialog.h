#pragma once

#include "workspace/DialogFrame.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace tavro {

/// The anchor element the link builder shows and inserts.
QString LinkSample(const QString &protocol, const QString &link, const QString &target, const QString &caption,
                   int tagCase);

/// The link address guessed from a selection: a bare mail address becomes "mailto:" + it, an
/// address that starts with a known protocol is taken as it is (without outer blanks); else empty.
QString LinkFromSelection(const QString &selection);

/// The saved links after `saved` (newest first, "link 0" up) gains `entry`: it goes on top, an
/// equal older entry is dropped, at most 17 are kept. Gives the 17 values for "link 0" to
/// "link 16", empty ones ending the list.
QStringList LinkListAfter(const QStringList &saved, const QString &entry);

/// The protocol prefixes of the protocol box, the empty one first.
const QStringList &LinkProtocols();

/// The Link dialog `linkage`.
class LinkBuilderDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "linkage";

    LinkBuilderDialog(Application &app, Workspace &main);

    QString sample() const;
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    void compose();
    void paintBoxes();
    void chooseFile();
    void clearAll();

    QComboBox *m_link = nullptr;     // linkk
    QComboBox *m_protocol = nullptr; // Combo1
    QComboBox *m_target = nullptr;   // Combo3
    QPlainTextEdit *m_caption = nullptr;
    QLabel *m_sample = nullptr;
    QStringList m_saved; // the links read at load, "link 0" first
};

} // namespace tavro
