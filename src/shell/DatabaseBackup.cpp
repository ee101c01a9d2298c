#include "shell/DatabaseBackup.h"

#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "platform/Settings.h"
#include "ui/BusyWork.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileDialog.h"

#include <QApplication>

void onBackupSelected()
{
    backupDatabase();
}

void backupDatabase()
{
    const QString target = chooseSaveFile(QStringLiteral("数据库备份"), QStringLiteral("db.mdb"),
                                          QStringLiteral("*.mdb"), QApplication::activeWindow());
    if (target.isEmpty())
        return;
    // The copy goes through the engine, which sees the changes still in the write-ahead log, while
    // the windows' own connections stay open. A copy that fails leaves nothing, and says so: a farm
    // must not believe it holds a backup that was never written.
    Connection source;
    CopyResult result = CopyResult::Failed;
    if (source.openHerdDatabase()) {
        // A large herd takes seconds to copy: the progress moves with the pages, and 取消 stops the
        // copy with the target as it was.
        BusyWork busy(QStringLiteral("正在备份数据库"), BusyWork::Cancel::Yes);
        result = copyDatabase(source, target, settings().databasePassword,
                              [&busy](qint64 done, qint64 total) { return busy.step(done, total); });
    }
    switch (result) {
    case CopyResult::Copied:
        successBox(QStringLiteral("数据库备份成功！"));
        break;
    case CopyResult::OwnFile:
        errorBox(QStringLiteral("不能备份到数据库自己的文件，请另选位置。"), MessageIcon::Error);
        break;
    case CopyResult::Cancelled:
        messageBox(QStringLiteral("数据库备份已取消，备份文件没有保存。"), MessageButtons::Ok, MessageIcon::None,
                   QStringLiteral("提示"));
        break;
    case CopyResult::Failed:
        errorBox(QStringLiteral("数据库备份失败！备份文件没有保存：") + target, MessageIcon::Error);
        break;
    }
}
