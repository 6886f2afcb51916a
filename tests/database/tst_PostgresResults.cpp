#include "SharedCluster.h"
#include "common/TestRegistry.h"
#include "tests/cli/CliRun.h"

#include "database/PostgresResultsStore.h"
#include "database/SqlSettings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QList<ResultEvent> someRuns()
{
    QList<ResultEvent> events;
    const QStringList ends{"{\"how\":\"done\",\"items\":{\"shop.laptops\":[\"Aero 14 Pro\",\"Lumen Air 13\"]}}",
                           "{\"how\":\"finished\",\"items\":{\"shop.laptops\":[\"Lumen Air 13\"]}}"};
    for (int run = 0; run < 6; ++run) {
        const QString id = QStringLiteral("run-%1").arg(run);
        const QString tree = run % 3 == 2 ? QStringLiteral("other") : QStringLiteral("sample");
        const QStringList pages{"Welcome", "Budget", "MainUse"};
        for (int page = 0; page <= run % 3; ++page)
            events.append({ResultEvent::Kind::Page, id, tree, "v1", pages.at(page), 1000 + run * 10 + page, "{\"Budget\":\"1400\"}"});
        if (run % 2 == 0)
            events.append({ResultEvent::Kind::End, id, tree, "v1", pages.at(run % 3), 2000 + run, ends.at(run % 4 == 0 ? 0 : 1)});
    }
    return events;
}

} // namespace

// The web results in PostgreSQL: copies share the key and the events, and report as SQLite does.
class TestPostgresResults : public QObject {
    Q_OBJECT

    PostgresCluster* m_cluster = nullptr;
    QTemporaryDir m_folder;
    QString m_address;

private slots:
    void initTestCase()
    {
        QString error;
        m_cluster = SharedCluster::get(error);
        QVERIFY2(m_cluster, qPrintable(error));
        QVERIFY2(m_cluster->psql("CREATE DATABASE results;\n", error), qPrintable(error));
        qputenv("KV_TEST_PG", PostgresCluster::password().toUtf8());
        m_address = QStringLiteral("postgresql://%1@/results?host=%2&password=env:KV_TEST_PG")
                        .arg(PostgresCluster::user(), QString::fromLatin1(QUrl::toPercentEncoding(m_cluster->socketFolder())));
    }
    void cleanupTestCase() { qunsetenv("KV_TEST_PG"); }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("host, port, user and password")
            << "postgresql://ann:s%40cret@db.example:6543/results" << true << "db.example" << "6543" << "ann" << "s@cret";
        QTest::newRow("socket folder, env password")
            << "postgres:///results?host=%2Frun%2Fpg&password=env:PW" << true << "/run/pg" << "" << "" << "env:PW";
        QTest::newRow("no database") << "postgresql://db.example/" << false << "" << "" << "" << "";
        QTest::newRow("another scheme") << "mysql://db.example/results" << false << "" << "" << "" << "";
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        SqlSettings settings;
        QCOMPARE(SqlSettings::fromUrl(address, settings), valid);
        if (!valid)
            return;
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QCOMPARE(settings.database, QStringLiteral("results"));
        QCOMPARE(settings.server, server);
        QCOMPARE(settings.port, port);
        QCOMPARE(settings.user, user);
        QCOMPARE(settings.password, password);
    }

    void copiesShareKeyAndEvents()
    {
        SqlSettings settings;
        QVERIFY(SqlSettings::fromUrl(m_address, settings));
        QString error;
        const std::unique_ptr<ResultsStore> first = PostgresResultsStore::open(settings, error);
        QVERIFY2(first, qPrintable(error));
        const std::unique_ptr<ResultsStore> second = PostgresResultsStore::open(settings, error);
        QVERIFY2(second, qPrintable(error));
        const QByteArray key = first->secret(error);
        QCOMPARE(key.size(), ResultsStore::SecretBytes);
        QCOMPARE(second->secret(error), key);

        // Many server threads of two copies write at once.
        const QList<ResultEvent> events = someRuns();
        const std::unique_ptr<ResultsStore> sqlite = ResultsStore::open(m_folder.filePath("results.sqlite"), error);
        QVERIFY2(sqlite, qPrintable(error));
        std::vector<std::thread> writers;
        std::atomic<int> failures = 0;
        for (int copy = 0; copy < 4; ++copy) {
            writers.emplace_back([&, copy] {
                ResultsStore& store = copy % 2 ? *second : *first;
                for (qsizetype i = copy; i < events.size(); i += 4) {
                    QString problem;
                    if (!store.record(events.at(i), problem) || !sqlite->record(events.at(i), problem))
                        ++failures;
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        QCOMPARE(failures.load(), 0);

        // The command's report reads both stores alike. The writers raced, so the order of the
        // events, and of the lines that tie, is each store's own.
        const CliRun::Outcome fromPostgres = CliRun::run({"report", m_address});
        QVERIFY2(fromPostgres.code == 0, qPrintable(fromPostgres.err));
        const CliRun::Outcome fromSqlite = CliRun::run({"report", "sqlite:" + m_folder.filePath("results.sqlite")});
        QCOMPARE(fromSqlite.code, 0);
        QStringList postgresLines = fromPostgres.out.split('\n');
        QStringList sqliteLines = fromSqlite.out.split('\n');
        postgresLines.sort();
        sqliteLines.sort();
        QVERIFY(sqliteLines.contains("item,sample,shop.laptops,Lumen Air 13,2,"));
        QVERIFY(sqliteLines.contains("page,sample,,Budget,2,1"));
        QCOMPARE(postgresLines, sqliteLines);
    }

    void unreachableStoreSaysWhereWithoutThePassword()
    {
        const CliRun::Outcome refused = CliRun::run(
            {"report", QStringLiteral("postgresql://ann:hunter2@/results?host=%1/nowhere").arg(m_folder.path())});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("nowhere"), qPrintable(refused.err));
        QVERIFY(!refused.err.contains("hunter2"));
    }
};

KV_REGISTER_TEST(TestPostgresResults)
#include "tst_PostgresResults.moc"
