#pragma once

#include <QString>

// Where an outside SQL database is and how to log in, as an author or an administrator gave it.
struct SqlSettings {
    QString driver; // postgresql, postgres, pgsql, QPSQL, sqlite or QSQLITE
    QString server; // a host name, an address, or a Unix socket folder (a path)
    QString port;   // empty: the driver's own (5432 for PostgreSQL)
    QString database; // for SQLite the file, relative to baseFolder
    QString user;
    // As stored: the password itself, empty (libpq's own ways: PGPASSWORD, ~/.pgpass) or
    // env:NAME (read from that environment variable). Never printed or logged.
    QString password;
    QString baseFolder;

    // "postgresql://user:password@host:port/database" and its query options host= and
    // password=; false when the text is not such an address.
    static bool fromUrl(const QString& url, SqlSettings& settings);
};
