#pragma once

#include "documents/NewDocument.h"

#include "workspace/DialogFrame.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

namespace tavro {

class Application;
class Workspace;

/// The New HTML Document dialog `newdoc`: a title, an optional comment and the kind of skeleton.
class NewDocumentDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "newdoc";

    NewDocumentDialog(Application &app, Workspace &main);

    SkeletonKind kind() const;

    void accept() override;

protected:
    void opened() override;

private:
    void appendComment(const QString &text);
    void onKindChosen();

    Application &m_app;
    Workspace &m_main;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_comments = nullptr;
    QRadioButton *m_options[3] = {};
    QStackedWidget *m_area = nullptr;
    QWidget *m_cover = nullptr;
};

} // namespace tavro
