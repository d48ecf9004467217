#include "classroom/store.hpp"

#include <sqlite3.h>

#include <random>

namespace ky::classroom {

namespace {

// One prepared statement, finalized by its owner.
class Statement {
 public:
  // When the prepare fails SQLite leaves st_ null, so nothing is leaked though the destructor does
  // not run after this throw.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) throw StoreError(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1, while the columns read by integer() and text() count from 0.
  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string need not outlive this
    // call.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or the error code.
  int step() { return sqlite3_step(st_); }
  // True while there is a row to read, false at the end. A statement that returns no rows is run
  // to completion by one call, which is how end_class and forget_class use it.
  bool row() {
    const int rc = step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db_));
    return false;
  }
  std::int64_t integer(int col) { return sqlite3_column_int64(st_, col); }
  std::string text(int col) {
    // A NULL column comes back as a null pointer and becomes an empty string. The text is fetched
    // before its byte count, so that the count is that of the UTF-8 form.
    const auto* p = sqlite3_column_text(st_, col);
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st_, col)))
                        : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

std::string random_text(std::string_view letters, std::size_t length) {
  std::random_device device;  // the kernel's random numbers
  // Both ends of the range are included: 16 letters give 0 to 15. The letters must not be empty,
  // or the subtraction would wrap round.
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += letters[pick(device)];
  return out;
}

// Run at every open, so each statement must be harmless on existing tables; a column added here
// does not reach a table already made. The ON CONFLICT clauses in join and put_answer name these
// UNIQUE pairs and must change with them.
constexpr const char* k_schema = R"(
CREATE TABLE IF NOT EXISTS classes (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL,
  secret TEXT NOT NULL,
  started TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
  ended TEXT);
CREATE TABLE IF NOT EXISTS pupils (
  id INTEGER PRIMARY KEY,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  token TEXT NOT NULL,
  name TEXT NOT NULL,
  UNIQUE (class_id, token));
CREATE TABLE IF NOT EXISTS answers (
  id INTEGER PRIMARY KEY,
  pupil_id INTEGER NOT NULL REFERENCES pupils(id) ON DELETE CASCADE,
  client_id TEXT NOT NULL,
  topic TEXT NOT NULL,
  number INTEGER NOT NULL,
  player INTEGER NOT NULL,
  question TEXT NOT NULL,
  given TEXT NOT NULL,
  right INTEGER NOT NULL,
  ms INTEGER NOT NULL,
  stored TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
  UNIQUE (pupil_id, client_id));
)";

}  // namespace

std::filesystem::path store_file(const std::filesystem::path& game_dir) { return game_dir / "luokat.sqlite"; }

Store::Store(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. The message belongs to that
    // handle, so it is copied before the close.
    const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError(why);
  }
  // A lock held by another connection is waited for up to 5 seconds before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection; without it the ON DELETE CASCADE that forget_class
    // relies on would do nothing.
    exec("PRAGMA foreign_keys=ON");
    exec(k_schema);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the connection is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Store::~Store() { sqlite3_close(db_); }

void Store::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw StoreError(why);
  }
}

ClassRecord Store::open_class() {
  {
    // If several classes were left without an end, the newest is taken up again.
    Statement q(db_, "SELECT id, code, secret, started FROM classes WHERE ended IS NULL ORDER BY id DESC LIMIT 1");
    if (q.row()) return {q.integer(0), q.text(1), q.text(2), q.text(3), {}};
  }
  const std::string code = random_text(k_code_letters, k_code_length);
  const std::string secret = random_text("0123456789abcdef", 32);
  Statement ins(db_, "INSERT INTO classes (code, secret) VALUES (?, ?) RETURNING id, started");
  ins.bind(1, code).bind(2, secret);
  if (!ins.row()) throw StoreError(sqlite3_errmsg(db_));
  return {ins.integer(0), code, secret, ins.text(1), {}};
}

void Store::end_class(std::int64_t class_id) {
  Statement q(db_, "UPDATE classes SET ended = datetime('now', 'localtime') WHERE id = ?");
  q.bind(1, class_id).row();
}

void Store::forget_class(std::int64_t class_id) {
  Statement q(db_, "DELETE FROM classes WHERE id = ?");
  q.bind(1, class_id).row();
}

// A known token keeps its pupil id, and so its earlier answers, and only the name changes. DO
// UPDATE also makes RETURNING give the id in that case; DO NOTHING would return no row.
std::int64_t Store::join(std::int64_t class_id, const std::string& token, const std::string& name) {
  Statement q(db_,
              "INSERT INTO pupils (class_id, token, name) VALUES (?, ?, ?) "
              "ON CONFLICT (class_id, token) DO UPDATE SET name = excluded.name RETURNING id");
  q.bind(1, class_id).bind(2, token).bind(3, name);
  if (!q.row()) throw StoreError(sqlite3_errmsg(db_));
  return q.integer(0);
}

PutResult Store::put_answer(std::int64_t pupil_id, const Answer& a) {
  Statement q(db_,
              "INSERT INTO answers (pupil_id, client_id, topic, number, player, question, given, right, ms) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (pupil_id, client_id) DO NOTHING");
  q.bind(1, pupil_id).bind(2, a.id).bind(3, a.topic).bind(4, a.number).bind(5, a.player);
  q.bind(6, a.question).bind(7, a.given).bind(8, a.right ? 1 : 0).bind(9, a.ms);
  // step() rather than row(), so that a failed write comes back as a PutResult and not as an
  // exception.
  const int rc = q.step();
  // A duplicate also ends in SQLITE_DONE but changes 0 rows. The count belongs to the connection,
  // so no other write may come between the step and this line.
  if (rc == SQLITE_DONE) return sqlite3_changes(db_) == 1 ? PutResult::stored : PutResult::already_stored;
  return rc == SQLITE_FULL || rc == SQLITE_IOERR ? PutResult::full : PutResult::failed;
}

std::vector<ClassRecord> Store::classes() {
  std::vector<ClassRecord> out;
  Statement q(db_, "SELECT id, code, secret, started, coalesce(ended, '') FROM classes ORDER BY id");
  while (q.row()) out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4)});
  return out;
}

std::vector<PupilRecord> Store::pupils(std::int64_t class_id) {
  std::vector<PupilRecord> out;
  Statement q(db_, "SELECT id, name FROM pupils WHERE class_id = ? ORDER BY id");
  q.bind(1, class_id);
  while (q.row()) out.push_back({q.integer(0), q.text(1)});
  return out;
}

std::vector<AnswerRecord> Store::answers(std::int64_t class_id) {
  std::vector<AnswerRecord> out;
  Statement q(db_,
              "SELECT c.code, c.started, p.id, p.name, a.client_id, a.topic, a.number, a.player, a.question, a.given, "
              "a.right, a.ms, a.stored FROM answers a JOIN pupils p ON p.id = a.pupil_id "
              "JOIN classes c ON c.id = p.class_id WHERE ? = 0 OR c.id = ? ORDER BY a.id");
  // The id is bound twice: with 0 the first test holds for every row, with 7 it fails and only
  // class 7 passes the second.
  q.bind(1, class_id).bind(2, class_id);
  while (q.row()) {
    AnswerRecord r;
    r.code = q.text(0);
    r.started = q.text(1);
    r.pupil = q.integer(2);
    r.name = q.text(3);
    r.answer.id = q.text(4);
    r.answer.topic = q.text(5);
    r.answer.number = static_cast<int>(q.integer(6));
    r.answer.player = static_cast<int>(q.integer(7));
    r.answer.question = q.text(8);
    r.answer.given = q.text(9);
    r.answer.right = q.integer(10) != 0;
    r.answer.ms = q.integer(11);
    r.stored = q.text(12);
    out.push_back(std::move(r));
  }
  return out;
}

void Store::forget_all() {
  exec("DELETE FROM answers; DELETE FROM pupils; DELETE FROM classes;");
  exec("PRAGMA wal_checkpoint(TRUNCATE)");
  // VACUUM cannot run inside a transaction, so forget_all must not be called within one.
  exec("VACUUM");
}

void Store::limit_pages(int pages) {
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
  exec(sql.c_str());
}

namespace {

// A cell as both programs read it: quoted where it holds the separator, a quote or a line
// break; and one that a spreadsheet would take for a formula (= + - @, or a tab or CR
// first) begins with an apostrophe, so that a pupil's name never runs as one.
void append_cell(std::string& out, std::string_view cell) {
  std::string text;
  // This applies to every cell, so an answer of -5 is written as '-5. The apostrophe goes in
  // before the quoting test, and ends up inside any quotes.
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) text += '\'';
  text += cell;
  if (text.find_first_of(";\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // A quote inside a quoted cell is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_row(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ';';
    append_cell(out, cells[i]);
  }
  out += "\r\n";
}

}  // namespace

std::string results_csv(const std::vector<AnswerRecord>& rows, const std::vector<std::string>& titles) {
  std::string out = "\xEF\xBB\xBF";
  // The titles must follow the order of the eleven cells built below, since nothing here matches
  // them up.
  append_row(out, titles);
  for (const AnswerRecord& r : rows) {
    // Adding 500 before dividing rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives
    // 2.
    const Answer& a = r.answer;
    // Whole seconds: a decimal point or comma would be read as a date by one of the programs.
    append_row(out, {r.code, r.started, r.name, std::to_string(a.player), a.topic, std::to_string(a.number), a.question,
                     a.given, a.right ? "1" : "0", std::to_string((a.ms + 500) / 1000), r.stored});
  }
  return out;
}

}  // namespace ky::classroom
