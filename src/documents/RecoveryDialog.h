#pragma once

#include "documents/Recovery.h"

#include <QDialog>

class QComboBox;

namespace tavro {

class Application;
class Workspace;

/// Lists the documents a program that did not end normally left behind, and asks for each:
/// Recover, Discard or Later.
class RecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { Recover, Discard, Later };

    RecoveryDialog(const QList<RecoveryJournal::Entry> &entries, QWidget *parent);
    QList<Choice> choices() const;

private:
    QList<QComboBox *> m_choices;
};

/// At start-up: when journals were left behind, asks about them and opens the recovered
/// documents as unsaved, under their own paths.
void OfferRecovery(Application &app, Workspace &main);

} // namespace tavro
