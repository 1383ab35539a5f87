/*
 * Tests HttpClient against a local HTTP server and bare loopback sockets, first by calling its
 * frame step directly and then through Engine::Frame. Get starts a request whose exchange runs on
 * a worker, and the result becomes visible only when BeginFrame hands it over, so a test has to
 * keep stepping until IsDone. Failures are told apart by status and error text: an HTTP error
 * keeps its status, while a refused connection has status 0. The engine tests add two clock modes:
 * Frame() waits for pending answers, and Frame(dt) does not. Time limits keep a broken client from
 * hanging the run.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/net/test_http_server.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Shared by the client's body limit and the server routes, so that "/exact" and "/big" sit right
// at and just over the limit.
constexpr std::size_t kCap = 1024;

// The total timeout is shorter than the connect timeout, so a server that accepts and stays silent
// is ended by the total limit after 0.3 s. The "/slow" route answers after 0.15 s and still fits.
HttpClientConfig ShortTimeouts() {
  return {.connectTimeoutSeconds = 1, .totalTimeoutSeconds = 0.3, .maxBodyBytes = kCap};
}

/// Runs the client's frame step until `request` is done or `limit` passes; returns the steps.
int Pump(HttpClient& client, const HttpRequest& request, std::chrono::milliseconds limit = 5s) {
  // Reaching the limit is not reported here, so callers whose request might never finish assert
  // IsDone() themselves. A request that is already done takes zero steps.
  int steps = 0;
  const auto end = Clock::now() + limit;
  while (!request.IsDone() && Clock::now() < end) {
    client.BeginFrame();
    ++steps;
    // The sleep gives the worker time to progress between steps, and is skipped once the result is
    // in.
    if (!request.IsDone()) std::this_thread::sleep_for(1ms);
  }
  return steps;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Routes are added before Start(), so each of them exists when the first request comes in.
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such board", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 302); });
    s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap, 'x'), "text/plain");
    });
    // One byte over the limit, with the length announced up front.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap + 1, 'x'), "text/plain");
    });
    // No Content-Length: only counting the bytes as they arrive can catch this one.
    s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of bytes sent so far. In pieces of 256 bytes the full body
        // would be 16 pieces, or 4096 bytes; the 1024-byte limit is reached after the fourth and
        // passed by the fifth.
        if (offset >= 4 * kCap) {
          sink.done();
          return true;
        }
        const std::string piece(256, 'y');
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    // The delay must stay below the 0.3 s total timeout, or the virtual clock test would see a
    // timeout instead of "late".
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(150ms);
      res.set_content("late", "text/plain");
    });
    // Echoes the part after "/path/" as the server decoded it, which lets a test compare it with
    // what was sent.
    s.Get("/path/(.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    server_.Start();
  }

  test::TestHttpServer server_;
};

TEST_F(HttpClientTest, OkAnswerIsASuccessWithItsBody) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/ok"));
  // Nothing can be done yet, however fast the server is, because no frame step has run since Get.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(client.pendingCount(), 1u);
  Pump(client, *request);
  ASSERT_TRUE(request->IsDone());
  EXPECT_TRUE(request->success());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->body(), "hello");
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->url(), server_.Url("/ok"));
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, AnyTwoHundredIsASuccess) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/empty"));
  Pump(client, *request);
  EXPECT_TRUE(request->success());
  EXPECT_EQ(request->status(), 204);
  EXPECT_EQ(request->body(), "");
}

TEST_F(HttpClientTest, ResultsArriveOnlyInTheFrameStep) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/ok"));
  // The pause makes the next check meaningful: the answer has most likely arrived, yet the request
  // must stay unfinished until BeginFrame delivers it.
  std::this_thread::sleep_for(200ms);  // long enough for the exchange to end on the worker
  EXPECT_FALSE(request->IsDone());
  client.BeginFrame();
  EXPECT_TRUE(request->IsDone());
}

struct StatusCase {
  const char* path;
  int status;
  const char* error;
};

// GoogleTest finds this by name and prints the path for a parameter instead of its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.path;
}

// Combines the server fixture with parameters, so each status case runs against its own freshly
// started server.
class HttpStatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatusTest, NonTwoHundredIsAFailureWithItsStatus) {
  const StatusCase c = GetParam();
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url(c.path));
  Pump(client, *request);
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_EQ(request->status(), c.status);
  EXPECT_EQ(request->error(), c.error);
}

// The name generator skips the leading slash, since test names may hold only letters, digits and
// underscores: "/missing" becomes "missing".
INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatusTest,
                         ::testing::Values(StatusCase{"/missing", 404, "HTTP 404"},
                                           StatusCase{"/broken", 500, "HTTP 500"},
                                           StatusCase{"/redirect", 302, "HTTP 302"}),
                         [](const auto& info) { return std::string(info.param.path + 1); });

TEST_F(HttpClientTest, ErrorStatusKeepsTheBody) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/missing"));
  Pump(client, *request);
  EXPECT_EQ(request->body(), "no such board");
}

TEST_F(HttpClientTest, RedirectIsNotFollowed) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/redirect"));
  Pump(client, *request);
  EXPECT_FALSE(request->success());
  EXPECT_EQ(request->status(), 302);
  // "hello" is what "/ok" serves, so finding it here would mean the redirect had been followed.
  EXPECT_NE(request->body(), "hello");
}

TEST_F(HttpClientTest, BodyOfExactlyTheCapIsAccepted) {
  HttpClient client(ShortTimeouts());
  auto request = client.Get(server_.Url("/exact"));
  Pump(client, *request);
  EXPECT_TRUE(request->success()) << request->error();
  EXPECT_EQ(request->body().size(), kCap);
}

TEST_F(HttpClientTest, OversizedBodyIsAnErrorNotATruncatedSuccess) {
  // The first route can be refused by its announced length, the second only by counting received
  // bytes. Both must end with the same error and an empty body, not the first 1024 bytes.
  for (const char* path : {"/big", "/big-chunked"}) {
    SCOPED_TRACE(path);
    HttpClient client(ShortTimeouts());
    auto request = client.Get(server_.Url(path));
    Pump(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->success());
    EXPECT_EQ(request->error(), "response body exceeds 1024 bytes");
    EXPECT_EQ(request->body(), "");
  }
}

TEST_F(HttpClientTest, EscapedPathReachesTheServerIntact) {
  HttpClient client(ShortTimeouts());
  // Each special character would break an unescaped URL: "?" starts the query, "#" the fragment,
  // "%" an escape, and "/" splits the path. The first character takes several bytes in UTF-8.
  const std::string name = "猫 cat/100%?#";
  auto request = client.Get(server_.Url("/path/" + EscapeURL(name)));
  Pump(client, *request);
  ASSERT_TRUE(request->success()) << request->error();
  // cpp-httplib decodes the path before matching.
  EXPECT_EQ(request->body(), name);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
  // The test server's listen backlog is small: connections it drops are retried after a second.
  HttpClient client({.connectTimeoutSeconds = 5, .totalTimeoutSeconds = 10});
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (int i = 0; i < 8; ++i) {
    requests.push_back(client.Get(server_.Url("/path/" + std::to_string(i))));
  }
  // One frame step serves the whole client, so pumping the first request also moves the others
  // along, and later calls may find theirs already done.
  for (auto& r : requests) Pump(client, *r);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(requests[i]->success());
    EXPECT_EQ(requests[i]->body(), std::to_string(i));
  }
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientFailures, RefusedConnectionFailsWithCurlsMessage) {
  test::LoopbackSocket closed(/*listening=*/false);
  HttpClient client(ShortTimeouts());
  auto request = client.Get(closed.Url("/ok"));
  Pump(client, *request);
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_EQ(request->status(), 0);
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_NE(request->error().find("onnect"), std::string::npos) << request->error();
}

TEST(HttpClientFailures, UnsupportedSchemesFailAtOnce) {
  HttpClient client(ShortTimeouts());
  // These are refused inside Get: the request is done without a frame step and never counts as
  // pending. The empty string and the address without a scheme are refused in the same way.
  for (const char* url :
       {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "127.0.0.1/ok", "gopher://x"}) {
    SCOPED_TRACE(url);
    auto request = client.Get(url);
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->success());
    EXPECT_NE(request->error().find("only http and https"), std::string::npos);
  }
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientFailures, MalformedHttpUrlFailsWithAReason) {
  HttpClient client(ShortTimeouts());
  // The scheme is accepted here, so unlike the unsupported ones this request has to be pumped
  // before its failure shows.
  auto request = client.Get("http://");
  Pump(client, *request);
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_FALSE(request->error().empty());
}

TEST(HttpClientFailures, SilentServerTimesOut) {
  test::LoopbackSocket silent(/*listening=*/true);  // the kernel accepts; nobody answers
  HttpClient client(ShortTimeouts());
  const auto start = Clock::now();
  auto request = client.Get(silent.Url("/ok"));
  Pump(client, *request);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_NE(request->error().find("imed out"), std::string::npos) << request->error();
  // The lower bound sits a little under the 0.3 s timeout to allow for timer tolerance; it rules
  // out a failure that came for some other reason at once.
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 3s);
}

TEST(HttpClientFailures, ConnectTimeoutFiresBeforeTheTotalTimeout) {
  // A listener whose accept queue is full: the kernel drops further SYNs, so connecting hangs.
  test::LoopbackSocket full(/*listening=*/true, /*backlog=*/0);
  // These sockets take up the accept queue and must stay open until the request has ended, because
  // closing one earlier could make room for the client to connect.
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    // Non-blocking, so connect() returns immediately even for the sockets that find the queue
    // full.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(full.port()));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(fd);
  }
  // Gives the kernel time to finish the handshakes and fill the queue before the client tries.
  std::this_thread::sleep_for(20ms);
  // The limits are far apart, 0.2 s against 5 s, so ending in under 2 s shows that it was the
  // connect limit that fired.
  HttpClient client({.connectTimeoutSeconds = 0.2, .totalTimeoutSeconds = 5});
  const auto start = Clock::now();
  auto request = client.Get(full.Url("/ok"));
  Pump(client, *request);
  const auto took = Clock::now() - start;
  for (int fd : fillers) ::close(fd);
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_NE(request->error().find("imeout"), std::string::npos) << request->error();
  EXPECT_LT(took, 2s);
}

TEST(HttpClientShutdown, DestroyingTheClientCancelsInFlightRequestsQuickly) {
  test::LoopbackSocket silent(/*listening=*/true);
  // Declared outside the block so that the results can be read after the client is gone.
  std::shared_ptr<HttpRequest> a, b;
  const auto start = Clock::now();
  {
    // With limits of 30 and 60 seconds, only cancellation in the destructor can end both requests
    // within the 2 s checked below.
    HttpClient client({.connectTimeoutSeconds = 30, .totalTimeoutSeconds = 60});
    a = client.Get(silent.Url("/one"));
    b = client.Get(silent.Url("/two"));
    std::this_thread::sleep_for(50ms);  // both are on the wire
  }
  EXPECT_LT(Clock::now() - start, 2s);
  ASSERT_TRUE(a->IsDone());
  ASSERT_TRUE(b->IsDone());
  EXPECT_FALSE(a->success());
  EXPECT_EQ(a->error(), "request cancelled: HTTP client shut down");
}

// Destroys the client with no pause after Get, to catch a shutdown that races with a worker just
// picking up the request. It is repeated because such a race need not show on one try.
TEST(HttpClientShutdown, DestroyingRightAfterGetDoesNotHang) {
  for (int i = 0; i < 8; ++i) {
    HttpClient client(ShortTimeouts());
    auto request = client.Get("http://127.0.0.1:9/never");
  }
  SUCCEED();
}

// --- through the engine ---------------------------------------------------------------------

TEST(HttpThroughEngine, WithoutAClientTheRequestFailsAtOnce) {
  std::vector<std::string> errors;
  // The sink writes to the local errors vector, so it is cleared again before that vector goes out
  // of scope.
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  // No HttpClient subsystem is added, so Http::Get has nothing to hand the request to. It still
  // returns a finished, failed request rather than null, and logs one error that names the URL.
  Engine engine;
  auto request = Http::Get(engine, "http://127.0.0.1:1/x");
  Log::SetSink({});
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_NE(request->error().find("HttpClient"), std::string::npos);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("http://127.0.0.1:1/x"), std::string::npos);
}

TEST_F(HttpClientTest, EngineFrameDeliversTheAnswer) {
  Engine engine;
  engine.AddSubsystem<HttpClient>(engine, ShortTimeouts());
  auto request = Http::Get(engine, server_.Url("/ok"));
  const auto end = Clock::now() + 5s;
  while (!request->IsDone() && Clock::now() < end) {
    engine.Frame();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(request->success());
  EXPECT_EQ(request->body(), "hello");
}

TEST_F(HttpClientTest, OnTheVirtualClockEachFrameWaitsForTheAnswers) {
  Engine engine;
  engine.AddSubsystem<HttpClient>(engine, ShortTimeouts());
  // Answers that take different times still all land on the frame right after the request.
  for (const char* path : {"/ok", "/slow", "/missing"}) {
    SCOPED_TRACE(path);
    auto request = Http::Get(engine, server_.Url(path));
    const int frame = engine.clock().frameCount;
    // A single Frame() must be enough, even for "/slow": the frame holds until the answer is in,
    // and frameCount still rises by just one.
    engine.Frame();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(engine.clock().frameCount, frame + 1);
    EXPECT_EQ(request->success(), std::string(path) != "/missing");
  }
}

TEST(HttpThroughEngine, OnTheVirtualClockASilentServerHoldsAFrameNoLongerThanTheTimeout) {
  test::LoopbackSocket silent(/*listening=*/true);
  Engine engine;
  HttpClientConfig config = ShortTimeouts();
  config.totalTimeoutSeconds = 0.5;
  engine.AddSubsystem<HttpClient>(engine, config);
  auto request = Http::Get(engine, silent.Url("/ok"));
  const auto start = Clock::now();
  engine.Frame();
  const auto took = Clock::now() - start;
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  // Shows that the frame really waited: the bound is just under the 0.5 s timeout.
  EXPECT_GE(took, 400ms);
  EXPECT_LT(took, 2500ms);
}

// Windowed frames run on real time and never wait for the network.
TEST(HttpThroughEngine, FramesKeepRunningWhileAServerNeverAnswers) {
  test::LoopbackSocket silent(/*listening=*/true);
  Engine engine;
  HttpClientConfig config = ShortTimeouts();
  config.totalTimeoutSeconds = 1.0;
  engine.AddSubsystem<HttpClient>(engine, config);
  auto request = Http::Get(engine, silent.Url("/ok"));
  int frames = 0;
  // The slowest frame is tracked, not the average, as a single blocked frame would be hidden among
  // many quick ones.
  Clock::duration longest{};
  const auto end = Clock::now() + 5s;
  while (!request->IsDone() && Clock::now() < end) {
    const auto frameStart = Clock::now();
    // Passing a time step selects real-time running, in which a frame picks up finished answers
    // but does not wait for pending ones.
    engine.Frame(1.0 / 60);
    ++frames;
    longest = std::max(longest, Clock::now() - frameStart);
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
  EXPECT_NE(request->error().find("imed out"), std::string::npos) << request->error();
  // A frame that waited on the network would last the whole second; the loop runs on instead.
  EXPECT_LT(longest, 500ms);
  // With a pause of 2 ms per round, the 1 s timeout leaves room for several hundred frames, so 20
  // is a low bar that a slow machine can still pass.
  EXPECT_GT(frames, 20);
  EXPECT_EQ(engine.clock().frameCount, frames);
}

// Runs one request from a routine and records how it went. The url must be set before Fetch()
// starts, and framesWaited stays at -1 until the request has ended.
class Fetcher : public Behaviour {
 public:
  std::string url;
  std::shared_ptr<HttpRequest> request;
  int framesWaited = -1;
  bool finished = false;

  Routine Fetch() {
    const int startFrame = clock().frameCount;
    request = Http::Get(engine(), url);
    // Suspends the routine until the request is done, whether it succeeded or failed; the result
    // is then read from the request itself.
    co_await request;
    framesWaited = clock().frameCount - startFrame;
    finished = true;
  }
};

TEST_F(HttpClientTest, RoutineAwaitsARequest) {
  Engine engine;
  engine.AddSubsystem<HttpClient>(engine, ShortTimeouts());
  auto& fetcher = engine.scene().CreateGameObject("Fetcher").AddComponent<Fetcher>();
  fetcher.url = server_.Url("/ok");
  fetcher.StartRoutine("Fetch", fetcher.Fetch());
  // StartRoutine runs the routine up to its first suspension, so the request exists already while
  // finished is still false.
  ASSERT_NE(fetcher.request, nullptr);
  EXPECT_FALSE(fetcher.finished);
  const auto end = Clock::now() + 5s;
  while (!fetcher.finished && Clock::now() < end) {
    engine.Frame();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(fetcher.finished);
  EXPECT_TRUE(fetcher.request->success());
  EXPECT_EQ(fetcher.request->body(), "hello");
  // The routine resumes in a later frame, never in the one that sent the request.
  EXPECT_GE(fetcher.framesWaited, 1);
}

// A failed request must wake the routine too; otherwise finished would stay false and the loop
// would run out its 5 s.
TEST(HttpThroughEngine, RoutineSeesARefusedRequestEnd) {
  test::LoopbackSocket closed(/*listening=*/false);
  Engine engine;
  engine.AddSubsystem<HttpClient>(engine, ShortTimeouts());
  auto& fetcher = engine.scene().CreateGameObject("Fetcher").AddComponent<Fetcher>();
  fetcher.url = closed.Url("/x");
  fetcher.StartRoutine("Fetch", fetcher.Fetch());
  const auto end = Clock::now() + 5s;
  while (!fetcher.finished && Clock::now() < end) {
    engine.Frame();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(fetcher.finished);
  EXPECT_FALSE(fetcher.request->success());
}

TEST(HttpThroughEngine, EngineShutdownWithARequestInFlightDoesNotHang) {
  test::LoopbackSocket silent(/*listening=*/true);
  const auto start = Clock::now();
  std::shared_ptr<HttpRequest> request;
  {
    Engine engine;
    engine.AddSubsystem<HttpClient>(engine, HttpClientConfig{});  // 30 s total timeout
    auto& fetcher = engine.scene().CreateGameObject("Fetcher").AddComponent<Fetcher>();
    fetcher.url = silent.Url("/x");
    fetcher.StartRoutine("Fetch", fetcher.Fetch());
    // The fetcher is destroyed along with the engine, so a shared pointer is kept to inspect the
    // request afterwards.
    request = fetcher.request;
    // The explicit time step matters: a plain Frame() would wait on the silent server until the
    // timeout.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  }
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->success());
}

}  // namespace
}  // namespace platform
