#pragma once

#include "documents/NewDocument.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

namespace tavro {

class Application;
class MainWindow;

/// The New HTML Document dialog `newdoc`: a title, an optional comment and the kind of skeleton.
class NewDocumentDialog : public QDialog
{
    Q_OBJECT

public:
    NewDocumentDialog(Application &app, MainWindow &main);

    /// Centres over the main window and shows, window-modal (the main window takes no input).
    void openCentred();
    SkeletonKind kind() const;

    void accept() override;

protected:
    void done(int result) override;

private:
    void appendComment(const QString &text);
    void onKindChosen();

    Application &m_app;
    MainWindow &m_main;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_comments = nullptr;
    QRadioButton *m_options[3] = {};
    QStackedWidget *m_area = nullptr;
    QWidget *m_cover = nullptr;
    bool m_finished = false;
};

} // namespace tavro
