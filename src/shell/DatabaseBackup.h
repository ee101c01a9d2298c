#pragma once

// The main window's "数据库备份": asks where to save, then copies the database there.
void onBackupSelected();
void backupDatabase();
