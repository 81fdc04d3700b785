// What the status-edit commands tell the user through the tip panel, behind
// replaceable hooks: the tip panel answers them once it exists, tests
// before. Without a hook the text goes to the log. Main thread only.
#ifndef ORVANE_COMMANDTIPS_H
#define ORVANE_COMMANDTIPS_H

#include <QString>

#include <functional>

class CommandTips {
public:
    using TextHook = std::function<void(const QString& text)>;

    // A rich-text tip ("Use the <b>Apply</b> button ...").
    static void showTip(const QString& html);
    // Plain text put into the tip panel.
    static void setPlainText(const QString& text);

    // Empty hooks restore the log.
    static void setTipHook(TextHook hook);
    static void setPlainTextHook(TextHook hook);
};

#endif
