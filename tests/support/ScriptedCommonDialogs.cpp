/*
 * Stands in for the application's common dialogs in tests. Each override first appends what it was
 * asked to `asked`, then takes the next scripted answer through next(), so the record exists even
 * when the script has run dry. An invalid QVariant becomes std::nullopt for the file, font and
 * colour dialogs, and false for the two printer dialogs.
 */
#include "ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

namespace tavro::test {

// Pops the front of the queue. On an empty queue the test fails and an invalid QVariant comes
// back, which callers read as Cancel; a kind mismatch is reported, but the popped answer is still
// returned.
QVariant ScriptedCommonDialogs::next(Kind kind)
{
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected common dialog of kind " << static_cast<int>(kind);
        return {};
    }
    auto [expected, answer] = m_answers.front();
    m_answers.pop_front();
    EXPECT_EQ(static_cast<int>(expected), static_cast<int>(kind)) << "a different dialog was shown";
    return answer;
}

std::optional<QString> ScriptedCommonDialogs::openFile(const FileDialogRequest &request)
{
    asked.push_back({Kind::Open, request, {}});
    const QVariant a = next(Kind::Open);
    return a.isValid() ? std::optional<QString>(a.toString()) : std::nullopt;
}

std::optional<QString> ScriptedCommonDialogs::saveFile(const FileDialogRequest &request)
{
    asked.push_back({Kind::Save, request, {}});
    const QVariant a = next(Kind::Save);
    return a.isValid() ? std::optional<QString>(a.toString()) : std::nullopt;
}

std::optional<QFont> ScriptedCommonDialogs::chooseFont(const QFont &initial, const QString &, bool scalableOnly)
{
    asked.push_back({Kind::Font, {}, initial, scalableOnly});
    const QVariant a = next(Kind::Font);
    return a.isValid() ? std::optional<QFont>(a.value<QFont>()) : std::nullopt;
}

std::optional<QColor> ScriptedCommonDialogs::chooseColor(const QColor &initial, const QString &)
{
    asked.push_back({Kind::Color, {}, initial});
    const QVariant a = next(Kind::Color);
    return a.isValid() ? std::optional<QColor>(a.value<QColor>()) : std::nullopt;
}

bool ScriptedCommonDialogs::print(QPrinter &printer)
{
    asked.push_back({Kind::Print, {}, {}});
    // The hook changes the printer before next() runs, as a user would before pressing OK.
    if (onPrinter)
        onPrinter(Kind::Print, printer);
    return next(Kind::Print).toBool();
}

bool ScriptedCommonDialogs::printerSetup(QPrinter &printer)
{
    asked.push_back({Kind::PrinterSetup, {}, {}});
    if (onPrinter)
        onPrinter(Kind::PrinterSetup, printer);
    return next(Kind::PrinterSetup).toBool();
}

} // namespace tavro::test
