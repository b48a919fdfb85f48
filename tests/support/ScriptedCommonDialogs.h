#pragma once

#include "platform/CommonDialogs.h"

#include <QVariant>
#include <deque>
#include <functional>
#include <vector>

namespace tavro::test {

/// Answers the common dialogs from a queue and records what each was asked.
/// A dialog nobody scripted, or one of another kind than scripted, fails the test.
class ScriptedCommonDialogs : public CommonDialogs
{
public:
    enum class Kind { Open, Save, Font, Color, Print, PrinterSetup };
    struct Asked
    {
        Kind kind;
        FileDialogRequest request;
        QVariant initial;
        bool scalableOnly = false;
    };

    /// An empty QVariant scripts a Cancel.
    void expect(Kind kind, QVariant answer = {}) { m_answers.push_back({kind, std::move(answer)}); }

    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    std::optional<QFont> chooseFont(const QFont &initial, const QString &title = {}, bool scalableOnly = false) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QString &title = {}) override;
    bool print(QPrinter &printer) override;
    bool printerSetup(QPrinter &printer) override;

    std::vector<Asked> asked;
    std::size_t pending() const { return m_answers.size(); }
    /// Plays what the user sets in the print or page set-up dialog (output file, copies, paper),
    /// before the scripted answer is given.
    std::function<void(Kind, QPrinter &)> onPrinter;

private:
    QVariant next(Kind kind);
    std::deque<std::pair<Kind, QVariant>> m_answers;
};

} // namespace tavro::test
