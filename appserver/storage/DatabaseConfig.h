#pragma once

#include <QString>

namespace pla {

// Where the server's data lives: a SQLite file (the default) or a PostgreSQL database.
struct DatabaseConfig {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString path; // SQLite file
    QString host; // PostgreSQL
    int port = 5432;
    QString user;
    QString password;
    QString databaseName;

    // Reads "postgresql://user[:password]@host[:port]/dbname" or a SQLite file path
    // (optionally "sqlite:PATH"); throws std::invalid_argument with a Portuguese message.
    static DatabaseConfig parse(const QString& text);
    // The Qt SQL driver name for this kind ("QSQLITE" or "QPSQL").
    QString driverName() const;
    // Human-readable target without the password, for messages.
    QString describe() const;
};

} // namespace pla
