#pragma once

#include "workspace/DialogFrame.h"

#include <QStringList>
#include <vector>

class QCheckBox;
class QListWidget;
class QStackedWidget;

namespace tavro {


/// One helpful hint: its line in the topic list and the panel it shows.
struct HintTopic
{
    /// What the panel shows besides its paragraphs, between `before` and `after`.
    enum class Picture { None, BoldExample, PopupMenu, LaunchButton, TemplateWays, ShortcutKeys };

    QString listText;
    QString title;      // "&&" shows one "&"; a single "&" underlines the next letter
    QStringList tryIt = {}; // the "Try it :" lines, none for some topics
    QStringList before = {};// paragraphs above the picture
    Picture picture = Picture::None;
    QStringList after = {}; // paragraphs below it
};

/// The 21 hints, in list order.
const std::vector<HintTopic> &HintTopics();

/// The text a caption shows: "&&" as one "&", a single "&" gone (it underlines the next letter).
QString CaptionShownText(const QString &caption);

/// Helpful Hints, the form `tips`: a topic list and one illustrated panel per topic, Previous and
/// Next buttons that wrap around, and "Show on Startup", kept in "Help"/"Showhints".
class HintsDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "tips";

    HintsDialog(Application &app, Workspace &main);

    /// Selects topic `index` and shows its panel.
    void selectTopic(int index);

protected:
    bool prepare() override;
    void opened() override;
    void closing(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makePanel(int index, const HintTopic &topic);
    QWidget *makePicture(HintTopic::Picture picture);
    void previous();
    void next();

    QListWidget *m_topics = nullptr;
    QStackedWidget *m_panels = nullptr;
    QCheckBox *m_onStartup = nullptr;
    bool m_placed = false;
};

} // namespace tavro
