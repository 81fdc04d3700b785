/*
 * Sends tips through two independent hooks held in function-local statics, which are created on
 * first use and so can be set at any point of start-up. An empty std::function tests false, and
 * the text is then logged.
 */
#include "model/CommandTips.h"

#include "model/ModelLog.h"

namespace {

CommandTips::TextHook& tipHook()
{
    static CommandTips::TextHook hook;
    return hook;
}

CommandTips::TextHook& plainHook()
{
    static CommandTips::TextHook hook;
    return hook;
}

void logTip(const QString& text)
{
    modelLog(QStringLiteral("Tip: ") + text);
}

}  // namespace

void CommandTips::showTip(const QString& html)
{
    if (tipHook())
        tipHook()(html);
    else
        logTip(html);
}

void CommandTips::setPlainText(const QString& text)
{
    if (plainHook())
        plainHook()(text);
    else
        logTip(text);
}

void CommandTips::setTipHook(TextHook hook)
{
    tipHook() = std::move(hook);
}

void CommandTips::setPlainTextHook(TextHook hook)
{
    plainHook() = std::move(hook);
}
