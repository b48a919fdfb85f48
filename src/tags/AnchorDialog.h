#pragma once

#include "workspace/DialogFrame.h"

class QLineEdit;

namespace tavro {

/// A named anchor around `selection`.
QString AnchorText(const QString &name, const QString &selection, int tagCase);

/// The Insert Anchor dialog `anchor`. It closes by itself, inserting nothing, when the user
/// turns to another window.
class AnchorDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "anchor";

    AnchorDialog(Application &app, Workspace &main);
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    QLineEdit *m_name = nullptr;
};

} // namespace tavro
