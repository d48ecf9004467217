// The class server as pupils' pages and a board meet it: its store, its channel and every
// refusal of the bad input and attacks a school network brings, each with what stays stored.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "classroom/channel_client.hpp"
#include "classroom/server.hpp"
#include "qr/terminal_qr.hpp"
#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

using namespace std::chrono_literals;
using namespace ky::classroom;
using nlohmann::json;

// Long enough for any loaded machine; the tests wait for a message, never for a time.
constexpr auto k_patience = 30s;

Answer answer(std::string id, int number, bool right = true) {
  Answer a;
  a.id = std::move(id);
  a.topic = "Maantieto";
  a.number = number;
  a.question = "Missä maanosassa Kiina on?";
  a.given = right ? "Aasiassa" : "Aasia";
  a.right = right;
  a.ms = 4210;
  return a;
}

TEST(ClassStore, StoresAnAnswerSentAgainOnceAndKeepsAKilledClassToGoOnWith) {
  TempDir tmp;
  const fs::path file = store_file(tmp.path());
  std::int64_t class_id = 0;
  std::string code;
  {
    Store store(file);
    const ClassRecord c = store.open_class();
    class_id = c.id;
    code = c.code;
    EXPECT_EQ(c.code.size(), k_code_length);
    EXPECT_EQ(c.secret.size(), 32u);
    const std::int64_t aino = store.join(c.id, "token-a", "Aino");
    EXPECT_EQ(store.join(c.id, "token-a", "Aino K"), aino) << "a page that joins again is the same pupil";
    EXPECT_EQ(store.put_answer(aino, answer("a1", 1)), PutResult::stored);
    EXPECT_EQ(store.put_answer(aino, answer("a1", 1)), PutResult::already_stored);
    EXPECT_EQ(store.put_answer(aino, answer("a2", 2, false)), PutResult::stored);
    // Another pupil's id may be the same text: ids are each pupil's own.
    EXPECT_EQ(store.put_answer(store.join(c.id, "token-b", "Eetu"), answer("a1", 1)), PutResult::stored);
  }
  // Not ended (the server was killed): the next start goes on with it.
  Store store(file);
  const ClassRecord again = store.open_class();
  EXPECT_EQ(again.id, class_id);
  EXPECT_EQ(again.code, code);
  const auto rows = store.answers(class_id);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Aino K");
  EXPECT_EQ(rows[1].answer.given, "Aasia");
  EXPECT_FALSE(rows[1].answer.right);
  store.end_class(class_id);
  EXPECT_NE(store.open_class().id, class_id) << "an ended class stays ended";
  store.forget_all();
  EXPECT_TRUE(store.classes().empty());
  EXPECT_TRUE(store.answers(0).empty());
}

TEST(ClassStore, AFullDiskRefusesTheAnswerAndLosesNothingStored) {
  TempDir tmp;
  Store store(store_file(tmp.path()));
  const ClassRecord c = store.open_class();
  const std::int64_t pupil = store.join(c.id, "t", "Aino");
  ASSERT_EQ(store.put_answer(pupil, answer("first", 1)), PutResult::stored);
  store.limit_pages(1);
  Answer big = answer("big", 2);
  big.question = std::string(k_max_question, 'x');
  PutResult result = PutResult::stored;
  for (int i = 0; i < 50 && result == PutResult::stored; ++i) {
    big.id = "big" + std::to_string(i);
    result = store.put_answer(pupil, big);
  }
  EXPECT_EQ(result, PutResult::full);
  store.limit_pages(1000000);
  const auto rows = store.answers(c.id);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().answer.id, "first");
  EXPECT_EQ(store.put_answer(pupil, answer("after", 3)), PutResult::stored);
}

TEST(ClassStore, TheSpreadsheetFileKeepsLettersAndNeverRunsACell) {
  AnswerRecord r;
  r.code = "K7QR";
  r.started = "2027-01-04 09:15:00";
  r.name = "=HYPERLINK(\"x\")";
  r.answer = answer("a", 3);
  r.answer.given = "Äänekoski; \"Ö\"";
  r.answer.ms = 4600;
  r.stored = "2027-01-04 09:16:00";
  const std::string csv = results_csv({r}, {"a", "b"});
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << "Excel reads UTF-8 only after a byte-order mark";
  EXPECT_EQ(csv.substr(3),
            "a;b\r\n"
            "K7QR;2027-01-04 09:15:00;\"'=HYPERLINK(\"\"x\"\")\";0;Maantieto;3;Missä maanosassa Kiina on?;"
            "\"Äänekoski; \"\"Ö\"\"\";1;5;2027-01-04 09:16:00\r\n");
}

TEST(ClassProtocol, RefusesEachBadMessageByName) {
  const std::string ok_answer = answer_request(answer("id-1", 1));
  const struct {
    std::string message;
    Refusal why;
  } cases[] = {
      {std::string(k_max_message + 1, ' '), Refusal::too_large},
      {"{not json", Refusal::not_json},
      {"[1,2]", Refusal::not_json},
      {"\"\xFF\"", Refusal::not_json},
      {R"({"t":"hello"})", Refusal::unknown},
      {R"({"code":"K7QR"})", Refusal::unknown},
      {R"({"t":"join","code":"K7QR","name":"Aino"})", Refusal::bad_field},
      {R"({"t":"join","code":"K7QR","name":"Aino","pupil":"<script>"})", Refusal::bad_field},
      {R"({"t":"join","code":"K7QR","name":"   ","pupil":"p"})", Refusal::name},
      {R"({"t":"join","code":"K7QR","name":")" + std::string(k_max_name_chars + 1, 'a') + R"(","pupil":"p"})",
       Refusal::name},
  };
  for (const auto& c : cases) {
    const auto read = read_pupil_message(c.message);
    ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << c.message.substr(0, 80);
    EXPECT_EQ(std::get<Refusal>(read), c.why) << c.message.substr(0, 80);
  }
  // Each field of an answer out of its bounds.
  const std::pair<const char*, json> bad_fields[] = {
      {"id", nullptr}, {"id", "a b"},  {"id", ""},       {"number", 0},        {"number", 11},  {"number", "3"},
      {"player", 3},  {"ms", -1},       {"right", 1},         {"given", 5},    {"question", ""},
      {"topic", std::string(k_max_topic + 1, 'x')}, {"given", std::string(k_max_given + 1, 'x')},
  };
  for (const auto& [field, value] : bad_fields) {
    json j = json::parse(ok_answer);
    j[field] = value;
    const auto read = read_pupil_message(j.dump());
    ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << j.dump();
    EXPECT_EQ(std::get<Refusal>(read), Refusal::bad_field) << j.dump();
  }
  EXPECT_TRUE(std::holds_alternative<PupilMessage>(read_pupil_message(ok_answer)));
}

TEST(ClassProtocol, ANameKeepsItsLettersAndShowsItsControlsAsCodes) {
  EXPECT_EQ(shown_name("  Väinö Ö  "), "Väinö Ö");
  EXPECT_EQ(shown_name("<b>Aino</b>"), "<b>Aino</b>") << "markup is the board's to escape, as text";
  EXPECT_EQ(shown_name("Ai\x1b[2Jno"), "AiU+001B[2Jno");
  EXPECT_EQ(shown_name("\u202Eonia"), "U+202Eonia");
  EXPECT_EQ(shown_name("a\u2066b\u200Fc\xC2\x9B"), "aU+2066bU+200FcU+009B");
  EXPECT_EQ(shown_name(""), std::nullopt);
}

TEST(ClassProtocol, TheSecretIsComparedWhole) {
  EXPECT_TRUE(same_secret("abc", "abc"));
  EXPECT_FALSE(same_secret("abc", "abd"));
  EXPECT_FALSE(same_secret("abc", "abcd"));
  EXPECT_FALSE(same_secret("", "abc"));
}

TEST(ClassProtocol, AConnectionGetsABurstAndThenItsRate) {
  MessageAllowance a;
  for (int i = 0; i < k_burst_messages; ++i) EXPECT_TRUE(a.take(1000)) << i;
  EXPECT_FALSE(a.take(1000));
  EXPECT_TRUE(a.take(1000 + 1000 / k_messages_per_second));
  EXPECT_FALSE(a.take(1000 + 1000 / k_messages_per_second));
}

// A class server on a free loopback port, with a web folder of a page, a board page and a
// link out of the folder.
class ClassServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web_ = tmp_.path() / "web";
    fs::create_directories(web_ / "board");
    fs::create_directories(web_ / "folder");
    write_bytes(web_ / "index.html", "<p>page</p>");
    write_bytes(web_ / "board" / "index.html", "<p>board</p>");
    write_bytes(web_ / "folder" / "file.js", "1");
    write_bytes(tmp_.path() / "outside.txt", "OUTSIDE-THE-FOLDER");
    write_bytes(tmp_.path() / "maanosat.toml", "name = \"Maanosat\"");
    fs::create_symlink(tmp_.path() / "outside.txt", web_ / "out.txt");
    start(ServerOptions{});
  }

  void start(ServerOptions o) {
    server_.reset();
    store_ = std::make_unique<Store>(store_file(tmp_.path()));
    class_ = store_->open_class();
    o.bind = "127.0.0.1";
    o.port = 0;
    o.web_dir = web_;
    o.packs = {{"maanosat", tmp_.path() / "maanosat.toml"}};
    o.csv_titles = {"class", "started", "pupil", "player", "topic", "number", "question", "answer", "right",
                    "seconds", "stored"};
    server_ = std::make_unique<ClassServer>(*store_, class_, o);
    port_ = server_->port();
  }

  // A TCP connection to the server from this loopback address, and what it sends.
  int raw_socket(const char* from, const std::string& request = {}) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &addr.sin_addr);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    return fd;
  }

  // Whether the server has closed this connection: waiting at most `wait` for it.
  static bool cut_off(int fd, std::chrono::milliseconds wait) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
  }

  // The status line's code of a request sent as these bytes.
  int http_status(const std::string& request, std::string* body = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    const std::string whole = request + "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)!::write(fd, whole.data(), whole.size());
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (body != nullptr) *body = reply.substr(std::min(reply.size(), reply.find("\r\n\r\n") + 4));
    return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : -1;
  }

  std::unique_ptr<ChannelClient> pupil_channel(const std::string& origin = {}) {
    return std::make_unique<ChannelClient>("127.0.0.1", port_, "/class", origin);
  }

  static json next(ChannelClient& c) {
    const auto m = c.next(k_patience);
    return m ? json::parse(*m) : json();
  }

  std::unique_ptr<ChannelClient> joined(const std::string& name, const std::string& token) {
    auto c = pupil_channel();
    EXPECT_TRUE(c->connected()) << c->error();
    c->send(join_message({class_.code, name, token}));
    EXPECT_EQ(next(*c)["t"], "joined");
    return c;
  }

  TempDir tmp_;
  fs::path web_;
  std::unique_ptr<Store> store_;
  ClassRecord class_;
  std::unique_ptr<ClassServer> server_;
  int port_ = 0;
};

TEST_F(ClassServerTest, ServesTheWebFolderAndRefusesWhatLeavesIt) {
  const std::string key = "key=" + class_.secret;
  const struct {
    std::string request;
    int status;
  } cases[] = {
      {"GET / HTTP/1.1\r\n", 200},
      {"HEAD /index.html HTTP/1.1\r\n", 200},
      {"GET /folder/file.js HTTP/1.1\r\n", 200},
      {"GET /packs/maanosat.toml HTTP/1.1\r\n", 200},
      {"GET /packs/other.toml HTTP/1.1\r\n", 404},
      {"GET /folder/ HTTP/1.1\r\n", 404},  // no index.html and never a listing
      {"GET /out.txt HTTP/1.1\r\n", 404},  // a link out of the folder
      {"GET /../outside.txt HTTP/1.1\r\n", 400},
      {"GET /folder/..%2f..%2foutside.txt HTTP/1.1\r\n", 400},
      {"GET /%2e%2e/outside.txt HTTP/1.1\r\n", 400},
      {"GET /folder%5c..%5cindex.html HTTP/1.1\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\n", 405},
      {"PUT /new.txt HTTP/1.1\r\nContent-Length: 0\r\n", 405},
      {"DELETE /index.html HTTP/1.1\r\n", 405},
      {"GET /board/ HTTP/1.1\r\n", 403},
      {"GET /board/?key=" + std::string(32, '0') + " HTTP/1.1\r\n", 403},
      {"GET /board/?" + key + " HTTP/1.1\r\n", 200},
      {"GET /results.csv HTTP/1.1\r\n", 403},
      {"GET /results.csv?" + key + " HTTP/1.1\r\n", 200},
  };
  for (const auto& c : cases) {
    std::string body;
    EXPECT_EQ(http_status(c.request, &body), c.status) << c.request;
    EXPECT_EQ(body.find("OUTSIDE-THE-FOLDER"), std::string::npos) << c.request;
  }
  EXPECT_TRUE(fs::exists(web_ / "index.html"));
  EXPECT_FALSE(fs::exists(web_ / "new.txt"));
}

TEST_F(ClassServerTest, AnAnswerSentTwiceIsStoredOnceAndTheBoardSeesItOnce) {
  auto aino = joined("Aino", "pupil-a");
  auto eetu = joined("Eetu", "pupil-e");
  ChannelClient board("127.0.0.1", port_, "/board.ws?key=" + class_.secret);
  ASSERT_TRUE(board.connected()) << board.error();
  const json snapshot = next(board);
  EXPECT_EQ(snapshot["t"], "class");
  EXPECT_EQ(snapshot["pupils"].size(), 2u);
  for (int round = 0; round < 2; ++round) {
    aino->send(answer_request(answer("q1", 1)));
    const json stored = next(*aino);
    EXPECT_EQ(stored["t"], "stored");
    EXPECT_EQ(stored["id"], "q1");
  }
  const json update = next(board);
  EXPECT_EQ(update["t"], "answer");
  EXPECT_EQ(update["given"], "Aasiassa");
  eetu->send(answer_request(answer("q1", 1, false)));
  EXPECT_EQ(next(*eetu)["t"], "stored");
  EXPECT_EQ(next(board)["given"], "Aasia") << "the second sending of Aino's answer told the board nothing";
  // Pupils never see each other's answers: Aino got nothing of Eetu's.
  EXPECT_EQ(aino->next(100ms), std::nullopt);
  EXPECT_EQ(store_->answers(class_.id).size(), 2u);
}

TEST_F(ClassServerTest, RefusesBadChannelsAndMessagesClearly) {
  // A page of another origin, and a board without its secret: no connection at all.
  EXPECT_FALSE(pupil_channel("http://evil.example")->connected());
  EXPECT_TRUE(pupil_channel("http://127.0.0.1:" + std::to_string(port_))->connected());
  EXPECT_FALSE(ChannelClient("127.0.0.1", port_, "/board.ws").connected());
  EXPECT_FALSE(ChannelClient("127.0.0.1", port_, "/board.ws?key=" + std::string(32, 'f')).connected());

  // A wrong code and a bad name may be put right on the same connection.
  auto c = pupil_channel();
  c->send(join_message({"ZZZZ", "Aino", "p"}));
  EXPECT_EQ(next(*c)["why"], "code");
  c->send(R"({"t":"join","code":")" + class_.code + R"(","name":" ","pupil":"p"})");
  EXPECT_EQ(next(*c)["why"], "name");
  c->send(join_message({class_.code, "Aino", "p"}));
  EXPECT_EQ(next(*c)["t"], "joined");

  // The rest end the connection after saying why.
  const struct {
    std::string message;
    bool binary;
    std::string why;
  } closing[] = {
      {answer_request(answer("x", 1)), false, "join_first"},
      {std::string(k_max_message + 1, 'x'), false, "too_large"},
      {std::string(100 * 1024, 'x'), false, "too_large"},
      {"{}", true, "not_json"},
      {"<html>", false, "not_json"},
      {R"({"t":"stored","id":"x"})", false, "unknown"},
  };
  for (const auto& bad : closing) {
    auto p = pupil_channel();
    p->send(bad.message, bad.binary);
    EXPECT_EQ(next(*p)["why"], bad.why) << bad.message.substr(0, 40);
    EXPECT_TRUE(p->closed(k_patience)) << bad.why;
  }
  // A flood: the burst is answered, then the connection is refused and closed. Messages that
  // the server answers without the disk (a wrong code), so that however slow its disk, the
  // flood outruns the allowance's refill.
  auto flood = pupil_channel();
  constexpr int k_flood = 10 * k_burst_messages;
  for (int i = 0; i < k_flood; ++i) flood->send(join_message({"ZZZZ", "Flood", "flood"}));
  int answered = 0;
  std::string last;
  for (std::optional<std::string> m; (m = flood->next(k_patience));) {
    last = json::parse(*m).value("why", "");
    if (last == "code") ++answered;
  }
  // The refusal "flood" comes before the close, as every refusal above; but the server closes
  // with the flood's rest unread, so its kernel may reset the connection, and a reset throws
  // away what this end had not yet read, the refusal too. What always holds: it is cut off.
  EXPECT_TRUE(last == "flood" || last == "code") << last;
  EXPECT_LT(answered, k_flood);
  EXPECT_TRUE(flood->closed(k_patience));
}

TEST_F(ClassServerTest, AFullDiskIsToldToTheBoardAndThePageKeepsItsAnswer) {
  auto aino = joined("Aino", "a");
  ChannelClient board("127.0.0.1", port_, "/board.ws?key=" + class_.secret);
  EXPECT_EQ(next(board)["t"], "class");
  store_->limit_pages(1);
  Answer big = answer("big", 2);
  big.question = std::string(k_max_question, 'x');
  json reply;
  for (int i = 0; i < 30; ++i) {
    big.id = "big" + std::to_string(i);
    aino->send(answer_request(big));
    reply = next(*aino);
    if (reply["t"] != "stored") break;
    EXPECT_EQ(next(board)["t"], "answer");
  }
  EXPECT_EQ(reply["t"], "not_stored");
  EXPECT_EQ(reply["why"], "full");
  const json told = next(board);
  EXPECT_EQ(told["t"], "store");
  EXPECT_EQ(told["ok"], false);
  store_->limit_pages(1000000);
  aino->send(answer_request(big));  // the page sends it again
  EXPECT_EQ(next(*aino)["t"], "stored");
  EXPECT_EQ(next(board)["ok"], true);
}

// A board whose far end stops reading (its receive window shut) while the class goes on: the
// pupils are acknowledged and the board that reads sees every answer, however full the
// stalled board's socket is.
TEST_F(ClassServerTest, ABoardThatStopsReadingNeverHoldsUpThePupils) {
  // A record far larger than the stalled board's socket takes, so that writing it must wait.
  Answer big = answer("", 1);
  big.question = std::string(k_max_question, 'x');
  const std::int64_t earlier = store_->join(class_.id, "earlier", "Aiempi");
  for (int i = 0; i < 4000; ++i) {
    big.id = "old" + std::to_string(i);
    ASSERT_EQ(store_->put_answer(earlier, big), PutResult::stored);
  }
  const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
  const int small = 1024;
  ::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port_));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const std::string handshake = "GET /board.ws?key=" + class_.secret +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  ASSERT_EQ(::write(stalled, handshake.data(), handshake.size()), static_cast<ssize_t>(handshake.size()));
  // Never read from here on.

  ChannelClient board("127.0.0.1", port_, "/board.ws?key=" + class_.secret);
  ASSERT_TRUE(board.connected()) << board.error();
  EXPECT_EQ(next(board)["t"], "class");
  std::vector<std::unique_ptr<ChannelClient>> pupils;
  for (int p = 0; p < 4; ++p) pupils.push_back(joined("Oppilas " + std::to_string(p), "pupil-" + std::to_string(p)));
  for (int number = 1; number <= 10; ++number) {
    for (auto& pupil : pupils) {
      pupil->send(answer_request(answer("q" + std::to_string(number), number)));
      ASSERT_EQ(next(*pupil)["t"], "stored") << "answer " << number;
    }
  }
  int answers = 0;
  for (json m; answers < 40 && (m = next(board)) != json(); answers += m["t"] == "answer" ? 1 : 0) {
  }
  EXPECT_EQ(answers, 40);
  ::close(stalled);
}

// One address may hold only so many connections, and a connection that is neither a request
// nor a joined pupil nor the board is cut off after a while; a pupil elsewhere plays on.
TEST_F(ClassServerTest, OneAddressCannotTakeEveryConnectionNorHoldThemIdle) {
  ServerOptions o;
  o.connections_per_address = 20;
  start(o);
  // Channels that never join, every one from the same address.
  const std::string channel = "GET /class HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  std::vector<int> idle;
  for (int i = 0; i < o.connections_per_address; ++i) {
    idle.push_back(raw_socket("127.0.0.3", channel));
    char reply[1024];  // the handshake's answer: the connection is counted
    EXPECT_GT(::read(idle.back(), reply, sizeof reply), 0);
  }
  const int one_more = raw_socket("127.0.0.3", channel);
  EXPECT_TRUE(cut_off(one_more, k_patience)) << "the address's next connection is cut off";
  // Cut off for the limit, not for idling: the older connections are all still open.
  for (const int fd : idle) EXPECT_FALSE(cut_off(fd, 0ms));
  // Another address is not held back.
  auto aino = joined("Aino", "a");
  ::close(one_more);

  o.connections_per_address = 280;
  o.idle = 3s;  // room for a join on a loaded machine
  start(o);
  for (const int fd : idle) ::close(fd);
  idle.clear();
  for (int i = 0; i < 5; ++i) idle.push_back(raw_socket("127.0.0.3"));  // not even a request
  auto silent = pupil_channel();  // a channel that never joins
  auto pupil = joined("Aino", "a");
  for (const int fd : idle) EXPECT_TRUE(cut_off(fd, k_patience));
  EXPECT_TRUE(silent->closed(k_patience));
  // A page served is not idle, nor is a joined pupil however long it thinks.
  EXPECT_EQ(http_status("GET / HTTP/1.1\r\n"), 200);
  pupil->send(answer_request(answer("late", 1)));
  EXPECT_EQ(next(*pupil)["t"], "stored");
  for (const int fd : idle) ::close(fd);
}

// The half blocks read back into the modules they were drawn from, and zbarimg (where it is
// installed: Debian's zbar-tools) reads the address from a picture of them.
TEST(TerminalQr, TheHalfBlocksReadBackToTheAddress) {
  const std::string address = "http://192.168.1.20:8330/?class=K7QR&pack=maanosat";
  const auto modules = qr::modules(address);
  ASSERT_FALSE(modules.empty());
  const auto lines = qr::terminal_lines(modules, qr::Drawing::half_blocks);
  EXPECT_EQ(lines.size(), (modules.size() + 1) / 2);
  std::vector<std::vector<bool>> read(modules.size(), std::vector<bool>(modules.size()));
  for (std::size_t y = 0; y < lines.size(); ++y) {
    std::string_view line = lines[y];
    line.remove_prefix(line.find('m') + 1);
    std::size_t x = 0;
    for (std::size_t i = 0; i < line.size() && line[i] != '\x1b'; ++x) {
      const bool full = line.substr(i, 3) == "\u2588", top = line.substr(i, 3) == "\u2580",
                 bottom = line.substr(i, 3) == "\u2584";
      i += line[i] == ' ' ? 1 : 3;
      read[2 * y][x] = full || top;
      if (2 * y + 1 < read.size()) read[2 * y + 1][x] = full || bottom;
    }
    EXPECT_EQ(x, modules.size());
  }
  EXPECT_EQ(read, modules);
  const auto hashes = qr::terminal_lines(modules, qr::Drawing::hashes);
  EXPECT_EQ(hashes.size(), modules.size());
  EXPECT_EQ(hashes[4].substr(8, 14), "##############") << "the finder pattern's top row after the quiet zone";

  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zbarimg (Debian: zbar-tools)";
  TempDir tmp;
  constexpr int k_pixels = 4;
  std::string pgm = "P5 " + std::to_string(modules.size() * k_pixels) + " " + std::to_string(modules.size() * k_pixels) + " 255\n";
  for (const auto& row : read) {
    for (int r = 0; r < k_pixels; ++r) {
      for (const bool dark : row) pgm.append(k_pixels, dark ? '\0' : '\xFF');
    }
  }
  write_bytes(tmp.path() / "qr.pgm", pgm);
  const ProgramRun run = run_and_read({"/bin/sh", "-c", "zbarimg --quiet --raw " + (tmp.path() / "qr.pgm").string() + " 2>/dev/null"});
  EXPECT_EQ(run.output, address + "\n");
}

}  // namespace
}  // namespace ky::test

namespace ky::test {
namespace {

// kysymora --class started as a teacher starts it, in the background, its lines read as they come.
class RunningClass {
 public:
  RunningClass(const fs::path& dir, const fs::path& out, int port, std::vector<std::string> extra = {}) : out_(out) {
    std::vector<std::string> args = {launcher_path().string(), "--class", "--dir", dir.string(), "--bind", "127.0.0.1",
                                     "--port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"LC_ALL=C.UTF-8", "LANGUAGE=fi", "TERM=xterm"};
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") && !entry.starts_with("LC_ALL=") &&
          !entry.starts_with("LANGUAGE=") && !entry.starts_with("TERM=")) {
        env.emplace_back(entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningClass() { stop(SIGKILL); }

  // What it printed once it has printed the board's line (the last before it waits).
  std::string lines() {
    for (auto until = std::chrono::steady_clock::now() + k_patience; std::chrono::steady_clock::now() < until;) {
      const std::string text = read_bytes(out_);
      if (text.find("Ctrl+C") != std::string::npos || text.find("kysymora:") != std::string::npos) return text;
      std::this_thread::sleep_for(20ms);
    }
    return read_bytes(out_);
  }
  int stop(int signal_number) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal_number);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  fs::path out_;
  pid_t pid_ = -1;
};

// A loopback port that nothing listens on now, for a server that must start again on it.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string after(const std::string& text, const std::string& marker, const std::string& until) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t start = at + marker.size();
  return text.substr(start, text.find_first_of(until, start) - start);
}

TEST(ClassLauncher, RefusesAnAddressItCannotServeWithOneLine) {
  if (!fs::exists(build_dir() / "web/site/index.html")) GTEST_SKIP() << "no web folder in this build";
  TempDir tmp;
  const int port = free_port();
  RunningClass first(tmp.path() / "a", tmp.path() / "first.txt", port);
  ASSERT_NE(first.lines().find("Ctrl+C"), std::string::npos);
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--bind", "999.1.1.1"}, "--bind wants an IPv4 address"},
      {{"--bind", "::1"}, "--bind wants an IPv4 address"},
      {{"--bind", "127.0.0.1", "--port", std::to_string(port)}, "cannot listen on 127.0.0.1 port " + std::to_string(port)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--class", "--dir", (tmp.path() / "b").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = launch(args);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
  // The class that could not open is not left to be gone on with.
  Store store(store_file(tmp.path() / "b"));
  EXPECT_TRUE(store.classes().empty());
}

TEST(ClassLauncher, AClassKilledGoesOnWithEveryStoredAnswerAndCtrlCEndsIt) {
  if (!fs::exists(build_dir() / "web/site/index.html")) GTEST_SKIP() << "no web folder in this build";
  TempDir tmp;
  const fs::path dir = tmp.path() / "game";
  const fs::path pack = tmp.path() / "maanosat.toml";
  {
    const ProgramRun exported = launch({"--export-pack", "1"});
    write_bytes(pack, exported.output);
  }
  std::string code;
  std::string board;
  const int port = free_port();
  {
    RunningClass running(dir, tmp.path() / "out1.txt", port, {"--pack", pack.string()});
    const std::string text = running.lines();
    code = after(text, "?class=", "&\n");
    board = after(text, "/board/?key=", "\n");
    ASSERT_EQ(code.size(), k_code_length) << text;
    EXPECT_NE(text.find("Oppilaat avaavat"), std::string::npos) << text;  // the teacher's language
    EXPECT_NE(text.find("&pack=maanosat"), std::string::npos) << text;
    EXPECT_NE(text.find("\u2580"), std::string::npos) << "the QR code in half blocks";
    ChannelClient pupil("127.0.0.1", port, "/class");
    ASSERT_TRUE(pupil.connected()) << pupil.error();
    pupil.send(join_message({code, "Aino", "aino"}));
    EXPECT_EQ(json::parse(pupil.next(k_patience).value_or("{}"))["t"], "joined");
    pupil.send(answer_request(answer("a1", 1)));
    EXPECT_EQ(json::parse(pupil.next(k_patience).value_or("{}"))["t"], "stored");
    EXPECT_EQ(running.stop(SIGKILL), 128 + SIGKILL);
    EXPECT_TRUE(pupil.closed(k_patience));
  }
  // Started again: the same class, its code and board, and what was acknowledged is there.
  RunningClass again(dir, tmp.path() / "out2.txt", port);
  const std::string text = again.lines();
  EXPECT_NE(text.find("Jatketaan luokkaa " + code), std::string::npos) << text;
  EXPECT_EQ(after(text, "/board/?key=", "\n"), board);
  EXPECT_EQ(again.stop(SIGINT), 0);
  EXPECT_NE(read_bytes(tmp.path() / "out2.txt").find("1 vastaus"), std::string::npos)
      << read_bytes(tmp.path() / "out2.txt");

  const ProgramRun results = launch({"--class-results", "--dir", dir.string()}, k_finnish);
  EXPECT_EQ(results.status, 0);
  EXPECT_EQ(results.output.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(results.output.find(";Aino;0;Maantieto;1;Missä maanosassa Kiina on?;Aasiassa;1;4;"), std::string::npos)
      << results.output;
  EXPECT_EQ(std::count(results.output.begin(), results.output.end(), '\n'), 2) << "a header row and one answer";

  const ProgramRun forgot = launch({"--class-forget", "--dir", dir.string()});
  EXPECT_EQ(forgot.status, 0) << forgot.output;
  const std::string emptied = launch({"--class-results", "--dir", dir.string()}).output;
  EXPECT_EQ(std::count(emptied.begin(), emptied.end(), '\n'), 1) << emptied;
}

}  // namespace
}  // namespace ky::test
