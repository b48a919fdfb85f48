#pragma once

#include "workspace/DialogFrame.h"

namespace tavro {

/// The About box `about`: the product's picture and the version, its two copies overlapping like
/// a shadow. Borderless and modeless; it closes as soon as another window takes over.
class AboutBox : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "about";

    AboutBox(Application &app, Workspace &main);

protected:
    void opened() override;
};

} // namespace tavro
