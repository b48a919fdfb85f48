#pragma once

#include <QString>

namespace tavro {

/// The help commands the program gives: a keyword, a partial keyword (search), the contents,
/// a context number, and quit when the program ends.
class HelpEngine
{
public:
    virtual ~HelpEngine() = default;
    /// The help collection the commands below open (set once at start-up).
    virtual void setHelpFile(const QString &path) { Q_UNUSED(path); }
    virtual void showKeyword(const QString &keyword) = 0;
    virtual void searchKeyword(const QString &partial) = 0;
    virtual void showContents() = 0;
    virtual void showContext(int contextNumber) = 0;
    virtual void quit() = 0;
};

} // namespace tavro
