#pragma once

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace server_test {

// A throwaway PostgreSQL cluster in a temporary folder, listening on a unix socket in that
// folder only (no TCP port), made once per test program and removed when it ends. initdb
// refuses to run as root, so under root the cluster is made and run as `nobody`, in a folder
// that user owns. Without PostgreSQL's server binaries it is not up, and says why.
class PgCluster {
 public:
  // `durable`, asked for by the first caller (a benchmark), keeps fsync on: a commit is on
  // the disk when answered. Tests leave it off.
  static PgCluster& Shared(bool durable = false) {
    static PgCluster cluster(durable);
    return cluster;
  }

  bool Up() const { return up_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Dir() const { return dir_; }

  // A connection URI for database `name` of the cluster.
  std::string Uri(const std::string& name) const {
    return "postgresql:///" + name + "?host=" + dir_.string() + "&port=5432&user=cupful";
  }

  // A new empty database; its URI, or empty when it could not be made.
  std::string NewDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    if (!Sql("postgres", "CREATE DATABASE " + name).ok) return "";
    return Uri(name);
  }

  struct SqlResult {
    bool ok = false;
    std::string value;  // the first row's first column, when there is one
    std::string error;
  };
  // One statement on its own connection (the tests' own look at the database).
  SqlResult Sql(const std::string& database, const std::string& sql) const {
    SqlResult out;
    PGconn* c = PQconnectdb(Uri(database).substr(0).c_str());
    if (PQstatus(c) == CONNECTION_OK) {
      PGresult* r = PQexec(c, sql.c_str());
      const ExecStatusType s = PQresultStatus(r);
      out.ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
      if (s == PGRES_TUPLES_OK && PQntuples(r) > 0) out.value = PQgetvalue(r, 0, 0);
      PQclear(r);
    }
    if (!out.ok) out.error = PQerrorMessage(c);
    PQfinish(c);
    return out;
  }

  // Stops the database server (fast: connections are cut) and starts it again.
  bool Stop() { return PgCtl({"stop", "-m", "fast", "-w"}); }
  bool Start() {
    return PgCtl(
        {"start", "-w", "-t", "30", "-l", (dir_ / "log").string(), "-o",
         "-k " + dir_.string() + " -c listen_addresses= -p 5432 -c fsync=off -c max_connections=200"});
  }

  ~PgCluster() {
    if (up_) PgCtl({"stop", "-m", "immediate", "-w"});
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

 private:
  explicit PgCluster(bool durable) : durable_(durable) {
    bin_ = FindBinaries();
    if (bin_.empty()) {
      why_ =
          "PostgreSQL's server binaries (initdb, pg_ctl) are not installed; scripts/deps.sh test installs "
          "postgresql-15";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      why_ = "no temporary folder for the cluster";
      return;
    }
    dir_ = pattern;
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        why_ = "cannot hand the cluster's folder to the user nobody";
        return;
      }
      uid_ = nobody->pw_uid;
      gid_ = nobody->pw_gid;
    }
    if (!Run({(bin_ / "initdb").string(), "-D", (dir_ / "data").string(), "-A", "trust", "-U", "cupful", "-E",
              "UTF8", "--locale=C", "--no-sync"})) {
      why_ = "initdb failed; see " + (dir_ / "setup.log").string();
      return;
    }
    if (!Start()) {
      why_ = "the cluster did not start; see " + (dir_ / "log").string();
      return;
    }
    up_ = true;
  }

  static std::filesystem::path FindBinaries() {
    if (const char* env = std::getenv("CUPFUL_PG_BIN"))
      if (std::filesystem::exists(std::filesystem::path(env) / "initdb")) return env;
    std::filesystem::path best;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path() > best.parent_path())
        best = entry.path() / "bin";
    return best;
  }

  bool PgCtl(std::vector<std::string> args) {
    args.insert(args.begin(), {(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string()});
    return Run(args);
  }

  // Runs a binary of the cluster (as `nobody` under root) and waits; true on exit 0.
  bool Run(const std::vector<std::string>& args) const {
    const pid_t pid = fork();
    if (pid == 0) {
      const int log = open((dir_ / "setup.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      const int null = open("/dev/null", O_RDONLY);
      if (null >= 0) dup2(null, STDIN_FILENO);
      if (uid_ != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) _exit(126);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::filesystem::path bin_;
  std::filesystem::path dir_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool durable_ = false;
  bool up_ = false;
  std::string why_;
  int databases_ = 0;
};

}  // namespace server_test
