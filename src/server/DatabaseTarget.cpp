// Parsing the --database option.
#include "server/DatabaseTarget.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace tavrel::server {

std::optional<DatabaseTarget> ParseDatabaseTarget(const std::string& text) {
    const QString qtext = QString::fromStdString(text);
    if (!qtext.startsWith("postgresql://") && !qtext.startsWith("postgres://"))
        return DatabaseTarget{DatabaseTarget::Kind::Sqlite, text, {}, 5432, {}, {}, {}, {}};
    const QUrl url(qtext, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::Postgres;
    target.host = url.host().toStdString();
    target.port = url.port(5432);
    target.user = url.userName(QUrl::FullyDecoded).toStdString();
    target.password = url.password(QUrl::FullyDecoded).toStdString();
    target.database = url.path(QUrl::FullyDecoded).mid(1).toStdString();
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << key + "=" + value;
    target.options = options.join(';').toStdString();
    return target;
}

std::string DefaultSqlitePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath("media-database.sqlite").toStdString();
}

} // namespace tavrel::server
