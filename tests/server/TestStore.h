#pragma once
// Which store the server tests run against. The suites run twice under
// CTest: once on SQLite files, once (ARENA_TEST_STORE=postgresql) on a
// throw-away PostgreSQL cluster that tests/server/pg/cluster.sh starts for
// the whole run (ARENA_TEST_PG_STATE names its state file; setting it, or
// ARENA_TEST_STORE=postgresql, selects PostgreSQL). Run by hand
// without that file, the first test starts a cluster of its own for the
// process and stops it at exit. Each test gets a fresh database.

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace srvtest {

inline bool OnPostgres() {
    const char* e = std::getenv("ARENA_TEST_STORE");
    return (e && std::string(e) == "postgresql") || std::getenv("ARENA_TEST_PG_STATE");
}

class PgCluster {
public:
    // The socket folder of the running cluster, starting one when needed;
    // empty with `why` when PostgreSQL is not installed.
    static std::string SocketDir(std::string* why) {
        static PgCluster cluster;
        if (cluster.dir_.empty() && why) *why = cluster.why_;
        return cluster.dir_;
    }
    static int Run(const std::string& action, const std::string& state) {
        std::string cmd = std::string("sh '") + ARENA_TEST_PG_CLUSTER + "' " + action + " '" + state + "'";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

private:
    PgCluster() {
        const char* shared = std::getenv("ARENA_TEST_PG_STATE");
        if (shared && Read(shared)) return;
        own_ = "/tmp/arena-pg-state-" + std::to_string(getpid());
        int rc = Run("start", own_);
        if (rc == 77) {
            why_ = "PostgreSQL server programs (initdb, pg_ctl) are not installed; PostgreSQL store tests skipped";
        } else if (rc != 0 || !Read(own_)) {
            why_ = "could not start a PostgreSQL cluster (tests/server/pg/cluster.sh)";
        }
    }
    ~PgCluster() {
        if (!own_.empty()) Run("stop", own_);
    }
    bool Read(const std::string& state) {
        std::ifstream in(state);
        std::getline(in, dir_);
        return !dir_.empty();
    }
    std::string dir_, own_, why_;
};

// A fresh database on the test cluster; dropped by Drop().
class PgDatabase {
public:
    // Empty address and `why` when there is no cluster.
    static std::string Create(std::string* why) {
        std::string dir = PgCluster::SocketDir(why);
        if (dir.empty()) return "";
        static std::atomic<int> counter{0};
        std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        Admin(dir, "CREATE DATABASE " + name);
        return "postgresql:///" + name + "?host=" + dir + "&user=arena";
    }
    static void Drop(const std::string& address) {
        size_t a = address.find(":///") + 4, b = address.find('?');
        std::string name = address.substr(a, b - a);
        std::string dir = address.substr(address.find("host=") + 5);
        dir = dir.substr(0, dir.find('&'));
        Admin(dir, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    // The cluster's socket folder and a database of it, for tests that stop the server.
    static void Admin(const std::string& dir, const std::string& sql) {
        std::string conn = "host=" + dir + " user=arena dbname=postgres";
        PGconn* c = PQconnectdb(conn.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            std::string why = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("test cluster: " + why);
        }
        PGresult* r = PQexec(c, sql.c_str());
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error("test cluster: " + why);
    }
};

}  // namespace srvtest
