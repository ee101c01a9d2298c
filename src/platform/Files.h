#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The program's folder, without a trailing separator; SOWFARM_RUN_DIR overrides it.
QString runDirectory();
// The database file and the remembered-password file of the data folder.
QString databaseFilePath();
QString rememberedPasswordFilePath();
// The company-name file in the run directory.
QString companyNameFilePath();

bool fileExists(const QString& path);
// All bytes of a file; nothing when it is missing or cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);
// Replaces the file with the bytes: they are written beside it, every write, the flush and the sync
// checked, and only then renamed over it, so that a full disk or a kill leaves the old file as it was.
// False when it could not be written. An owner-only file is readable and writable by its owner alone,
// whatever it was before; otherwise a file keeps the access it had.
enum class FileAccess { Default, OwnerOnly };
bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Default);
// Writes every byte to the open file `fd`, again after a write that a signal interrupted; false when a
// write failed.
bool writeAll(int fd, const QByteArray& bytes);
// The most of a file that readBoundedFile reads.
enum class BoundedRead { Whole, TooLarge, Unreadable };
// At most `limit` bytes of a file: TooLarge (and no bytes) when it holds more, so that a huge file is
// never read whole.
BoundedRead readBoundedFile(const QString& path, qint64 limit, QByteArray& bytes);

// Puts the whole file `from` in the place of `to`: the file reaches the disk before the rename and
// the folder's new entry after it, so a power cut leaves the old file or the new one, never an empty
// one. False (with `from` still there) when the sync or the rename failed.
bool replaceFileDurably(const QString& from, const QString& to);

// A temporary file beside `target`, created readable and writable by its owner only and held by one
// writer from creation until this object ends. Its name is hidden and carries a fixed marker, so
// that no file a person names can look like it: ".db.mdb.sowfarm-Ab12Cd" for "db.mdb". The engine's
// files beside it ("<temporary>-journal", "-wal", "-shm") belong to it; all are removed at the end
// (the temporary itself only when it was not renamed into place meanwhile).
class TemporaryFileClaim
{
public:
    explicit TemporaryFileClaim(const QString& target);
    ~TemporaryFileClaim();
    TemporaryFileClaim(const TemporaryFileClaim&) = delete;
    TemporaryFileClaim& operator=(const TemporaryFileClaim&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The open file descriptor of the temporary; -1 when it could not be made.
    int handle() const { return m_fd; }

private:
    QString m_path;
    int m_fd = -1;
};

// Removes what a write of `target` cut short by a kill or a power cut left beside it: temporaries of
// exactly the form above that no running writer holds, and their engine files. Never touches
// `target` itself nor any other name.
void removeLeftoverTemporaries(const QString& target);

// Makes a file readable and writable by its owner alone; false when that could not be set.
bool restrictToOwner(const QString& path);

// Run once at the start of each program of the project: a write beyond the process's file-size
// limit fails as an ordinary write error that the save reports, instead of ending the program. The
// process keeps the user's umask, so that what the user makes (a printed PDF, a program started
// from the menu) gets the user's access; the program's own files set their owner-only access
// themselves when they are created.
void setUpFileSafety();
