#include "shell/DatabaseBackup.h"

#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "platform/Settings.h"
#include "shell/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"

void onBackupSelected()
{
    backupDatabase();
}

void backupDatabase()
{
    const QString target = chooseSaveFile(QStringLiteral("数据库备份"), QStringLiteral("db.mdb"),
                                          QStringLiteral("*.mdb"), findWindow<MainWindow>());
    if (target.isEmpty())
        return;
    // The copy goes through the engine, which sees the changes still in the write-ahead log, while
    // the windows' own connections stay open. A copy that fails leaves nothing, and says so: a farm
    // must not believe it holds a backup that was never written.
    Connection source;
    if (source.openHerdDatabase() && copyDatabase(source, target, settings().databasePassword))
        successBox(QStringLiteral("数据库备份成功！"));
    else
        errorBox(QStringLiteral("数据库备份失败！备份文件没有保存：") + target, MessageIcon::Error);
}
