// Where the server stores its data: an SQLite file, or a PostgreSQL server given as a connection URL.
#pragma once
#include <optional>
#include <string>

namespace tavrel::server {

struct DatabaseTarget {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    std::string sqlitePath; // Sqlite
    std::string host;       // Postgres: host, port, user, password, database, libpq options "k=v;k=v"
    int port = 5432;
    std::string user;
    std::string password;
    std::string database;
    std::string options;
};

// "postgresql://user:password@host:port/database?sslmode=require" (or "postgres://") is PostgreSQL; any other
// text is the path of an SQLite file. Empty when a PostgreSQL URL does not parse.
std::optional<DatabaseTarget> ParseDatabaseTarget(const std::string& text);

// The SQLite file in the user's data folder (…/Tavrel/tavrel-server/media-database.sqlite); its folder is
// created. Needs the application's organisation and name set.
std::string DefaultSqlitePath();

} // namespace tavrel::server
