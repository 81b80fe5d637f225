/*
 * Picks the job for a command word and returns that job's result as the exit status. The jobs are
 * spread over three short-lived helpers that share the session, options and output; those for
 * traffic and tools also take the interrupt watcher.
 */
#include "CliCommand.h"

#include "CliOptions.h"
#include "CliOutput.h"
#include "CliProperties.h"
#include "CliSession.h"
#include "CliTools.h"
#include "CliTraffic.h"

int CliCommand::run(CliSession &session, const CliOptions &options, const CliOutput &output,
                    QuitSignalWatcher &interrupt)
{
    const QString &command = options.command;
    // The helpers are built before the name is looked at and live until the chosen job returns.
    CliProperties properties(session, options, output);
    CliTraffic traffic(session, options, output, interrupt);
    CliTools tools(session, options, output, interrupt);
    if (command == QLatin1String("info"))
        return properties.info();
    if (command == QLatin1String("get"))
        return properties.get();
    if (command == QLatin1String("set"))
        return properties.set();
    if (command == QLatin1String("export"))
        return properties.exportProfile();
    if (command == QLatin1String("import"))
        return properties.importProfile();
    if (command == QLatin1String("search"))
        return traffic.search();
    if (command == QLatin1String("send"))
        return traffic.send();
    if (command == QLatin1String("monitor"))
        return traffic.monitor();
    if (command == QLatin1String("upgrade"))
        return tools.upgrade();
    if (command == QLatin1String("linktest"))
        return tools.linkTest();
    if (command == QLatin1String("scan"))
        return tools.scan();
    // Names are compared exactly, so "Info" ends here just like a misspelt word.
    output.error(CliOptions::tr("未知命令：%1").arg(command));
    return CliSession::Usage;
}
