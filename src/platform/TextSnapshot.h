#pragma once

#include <QString>
#include <vector>

namespace tavro {

/// A text control's document as it stood at one moment, taken out as fast as it can be (one
/// copy of its characters): its text is made from it later, on any thread.
struct TextSnapshot
{
    QString raw;             // the document's characters, block breaks as U+2029
    std::vector<int> breaks; // positions in `raw` of the block breaks that are piece breaks
    std::vector<qsizetype> typedStandIns; // see TextEditor::typedStandIns()

    /// The text as TextEditor::text() gives it: piece breaks left out, "\n" line breaks.
    QString text() const;
};

} // namespace tavro
