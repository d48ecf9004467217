// The classes' database: one SQLite file in the game directory. Every answer is committed
// (WAL, synchronous=FULL: on the disk when the commit returns) before the pupil's page is
// told it is stored; a pupil's answer id is unique, so an answer sent again is stored once.
// Classes stay until forget_all().
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "classroom/class_protocol.hpp"

struct sqlite3;

namespace ky::classroom {

// The database could not be opened or read; what() says why in SQLite's words.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClassRecord {
  std::int64_t id = 0;
  std::string code;
  std::string secret;   // the board's, 32 hexadecimal digits
  std::string started;  // local time, "YYYY-MM-DD HH:MM:SS"
  std::string ended;    // empty while it runs, or when the server was killed
};

struct PupilRecord {
  std::int64_t id = 0;
  std::string name;
};

struct AnswerRecord {
  std::string code;  // the class's
  std::string started;
  std::int64_t pupil = 0;
  std::string name;
  Answer answer;
  std::string stored;  // local time
};

enum class PutResult { stored, already_stored, full, failed };

class Store {
 public:
  // Opens the file, making it and its tables where they are missing.
  explicit Store(const std::filesystem::path& file);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The class a server killed without ending it left (to go on with, its code and secret
  // the pages and the board already have), else a new one with a fresh code and secret.
  ClassRecord open_class();
  void end_class(std::int64_t class_id);
  // Deletes a class with its pupils and answers: one that never opened its door.
  void forget_class(std::int64_t class_id);

  // The pupil of this token in the class, made or renamed.
  std::int64_t join(std::int64_t class_id, const std::string& token, const std::string& name);
  PutResult put_answer(std::int64_t pupil_id, const Answer& a);

  std::vector<ClassRecord> classes();
  std::vector<PupilRecord> pupils(std::int64_t class_id);
  // Every stored answer of the class, or of all classes for 0, in the order they were stored.
  std::vector<AnswerRecord> answers(std::int64_t class_id);
  // Deletes every class, pupil and answer, and gives the file's space back.
  void forget_all();

  // At most this many pages of the database: lets a test meet a full disk.
  void limit_pages(int pages);

 private:
  void exec(const char* sql);
  sqlite3* db_ = nullptr;
};

// The database file of a game directory.
std::filesystem::path store_file(const std::filesystem::path& game_dir);

// The results as a spreadsheet file: UTF-8 with a byte-order mark, ';' between cells, CRLF,
// a header row of these titles and a row for each answer.
std::string results_csv(const std::vector<AnswerRecord>& rows, const std::vector<std::string>& titles);

}  // namespace ky::classroom
