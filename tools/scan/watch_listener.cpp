// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_listener.hpp"

#include "watch_boards.hpp"

#include "core/gzip_lines.hpp"
#include "core/watch_exports.hpp"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::scan {

namespace {

using namespace std::chrono_literals;
using Status = QHttpServerResponder::StatusCode;

// A GET carries no body: its request line and headers fit easily in this, and nothing that
// does not has any business here.
constexpr qint64 kMaxRequestBytes = 16 * 1024;
constexpr qsizetype kMaxHeaders = 64;
// Connections open at once. Past this the oldest is closed to make room, so that a crowd of
// idle or stuck clients can never keep a new one out.
constexpr std::size_t kMaxConnections = 512;
// A connection that completes no request and takes none of its answer for this long is closed:
// idle keep-alive connections, requests that never end and readers that never read.
constexpr auto kIdleTimeout = 5s;
// A client that asks again before it took most of the last answer is not reading: it is closed
// rather than given another answer to hold. And all the answers waiting to be taken stay under
// a bound, the largest closed first, so that unread answers cannot fill the memory.
constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
constexpr qint64 kMaxUnsentTotal = 64 * 1024 * 1024;
constexpr int kSendBufferBytes = 2 * 1024 * 1024;
// How often the page reloads itself, a little more than two rounds of the default interval.
constexpr int kPageRefreshSeconds = 5;

// Accepts the connections the HTTP server then reads, and keeps them in bounds: how many are
// open, how much each request may hold, and how long a connection may make no progress.
class BoundedTcpServer final : public QTcpServer {
public:
  using QTcpServer::QTcpServer;

  // A request was read whole: its connection starts afresh. False when the connection was
  // closed instead, as one that does not read its answers.
  [[nodiscard]] bool takeRequest(QTcpSocket *socket) {
    Connection *connection = find(socket);
    if (connection == nullptr) {
      return false;
    }
    if (socket->bytesToWrite() > kMaxUnsentBytes) {
      close(socket);
      return false;
    }
    connection->requestBytes = 0;
    connection->requestLines = 0;
    connection->idle->start(kIdleTimeout);
    while (true) {
      qint64 unsent = 0;
      QTcpSocket *largest = nullptr;
      for (const Connection &open : connections_) {
        unsent += open.socket->bytesToWrite();
        if (largest == nullptr || open.socket->bytesToWrite() > largest->bytesToWrite()) {
          largest = open.socket;
        }
      }
      if (unsent <= kMaxUnsentTotal || largest == nullptr) {
        return true;
      }
      close(largest);
      if (largest == socket) {
        return false;
      }
    }
  }

protected:
  void incomingConnection(qintptr descriptor) override {
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // The HTTP server keeps a request's bytes until the request is whole: this bounds them.
    socket->setReadBufferSize(2 * kMaxRequestBytes);
    // Room for a whole answer in the system's buffer: a fresh connection starts with a small one
    // that grows as the client takes data, and an answer of megabytes then goes out in many
    // writes, each a turn of the loop. The system doubles the figure, to what it would grow to
    // on its own at most, and caps it at what it allows.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
    if (connections_.size() >= kMaxConnections) {
      close(connections_.front().socket);
    }
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this, socket] { close(socket); });
    idle->start(kIdleTimeout);
    connections_.push_back({socket, idle, 0, 0});
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    // Connected before the HTTP server's own reader, so it sees each byte first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { counted(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
      if (Connection *connection = find(socket)) {
        connection->idle->start(kIdleTimeout);
      }
    });
    addPendingConnection(socket);
  }

private:
  struct Connection {
    QTcpSocket *socket;
    QTimer *idle;
    qint64 requestBytes;
    qsizetype requestLines;
  };

  Connection *find(QTcpSocket *socket) {
    for (Connection &connection : connections_) {
      if (connection.socket == socket) {
        return &connection;
      }
    }
    return nullptr;
  }

  void forget(QTcpSocket *socket) {
    connections_.remove_if([socket](const Connection &c) { return c.socket == socket; });
  }

  void close(QTcpSocket *socket) {
    forget(socket);
    socket->abort();
    socket->deleteLater();
  }

  void counted(QTcpSocket *socket) {
    Connection *connection = find(socket);
    if (connection == nullptr) {
      return;
    }
    const QByteArray arrived = socket->peek(socket->bytesAvailable());
    connection->requestBytes += arrived.size();
    // Every header field takes a line: counting the line ends bounds them, whatever the HTTP
    // server keeps of them.
    connection->requestLines += arrived.count('\n');
    if (connection->requestBytes <= kMaxRequestBytes &&
        connection->requestLines <= kMaxHeaders + 2) {
      return;
    }
    // Too large, or too many fields, to be a request of ours: the HTTP server never reads it, the
    // client is told, and the connection ends once that is sent.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->write("HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
                  "Connection: close\r\n\r\n");
    socket->disconnectFromHost();
  }

  // In order of arrival: the first is the one to close when there are too many. A few hundred
  // at most, so a walk through them costs nothing beside a request.
  std::list<Connection> connections_;
};

struct Answer {
  Status status = Status::Ok;
  QByteArray contentType;
  // Shared, not copied: an answer of megabytes goes to every scraper from the same buffers, sent
  // one after the other.
  std::vector<QByteArray> body{};
  // A HEAD of the page is answered without making it, so without its length.
  bool lengthKnown = true;
  // "gzip" when the body is; empty for the text itself.
  QByteArray contentEncoding{};
  // Whether the body depends on the request's Accept-Encoding.
  bool variesByEncoding = false;
};

class WatchHttpServer final : public QAbstractHttpServer {
public:
  WatchHttpServer(const WatchBoards &boards, BoundedTcpServer *tcp) : boards_(boards), tcp_(tcp) {
    bind(tcp);
  }

protected:
  bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
    if (!tcp_->takeRequest(socket)) {
      return true;
    }
    const QHttpServerRequest::Method method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    QHttpServerResponder responder = makeResponder(request, socket);
    const bool closing = request.value("connection").compare("close", Qt::CaseInsensitive) == 0;
    if (method != QHttpServerRequest::Method::Get && !head) {
      respond(responder, socket,
              {Status::MethodNotAllowed,
               "text/plain; charset=utf-8",
               {"Only GET and HEAD are answered here.\n"}},
              false, closing);
    } else {
      const QByteArray encodings = request.value("accept-encoding");
      const bool gzip = acceptsGzip(
          std::string_view(encodings.constData(), static_cast<std::size_t>(encodings.size())));
      respond(responder, socket, answer(request.url().path(), head, gzip), head, closing);
    }
    if (closing) {
      socket->disconnectFromHost();
    }
    return true;
  }

  void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override {
    QHttpServerResponder responder = makeResponder(request, socket);
    respond(responder, socket, {Status::NotFound, "text/plain; charset=utf-8", {"Not found.\n"}},
            false, false);
  }

private:
  [[nodiscard]] Answer answer(const QString &path, bool head, bool gzip) const {
    if (path == u"/") {
      boards_.pageRead(std::chrono::steady_clock::now());
      if (head) {
        return {Status::Ok, "text/html; charset=utf-8", {}, false};
      }
      const std::string page = watchPageHtml(boards_.boards(), boards_.facts(),
                                             std::chrono::system_clock::now(), kPageRefreshSeconds);
      return {Status::Ok,
              "text/html; charset=utf-8",
              {QByteArray(page.data(), static_cast<qsizetype>(page.size()))}};
    }
    // Service discovery shows only the boards' texts: it is made again when one of them changes
    // or a board comes or goes, not for every answer the boards give.
    if (path == u"/sd") {
      updated(sd_, boards_.textGeneration(),
              [this](std::string &out) { out += serviceDiscoveryJson(boards_.texts()); });
      return {Status::Ok, "application/json", {plain(sd_)}};
    }
    // Of the metrics, the boards' samples change with their texts, and only the last-seen times
    // and the watch's counters with every round: each part is made again only when it moved.
    // Prometheus asks for its scrapes in gzip (not for service discovery): there the metrics of
    // a large bench shrink to an eighth, and a part is coded again only when it moved too.
    if (path == u"/metrics") {
      updated(boardMetrics_, boards_.textGeneration(),
              [this](std::string &out) { appendBoardMetrics(out, boards_.texts()); });
      updateLastSeenMetrics();
      updated(watchMetrics_, boards_.generation(),
              [this](std::string &out) { appendWatchMetrics(out, boards_.facts()); });
      Answer metrics{Status::Ok, "text/plain; version=0.0.4; charset=utf-8"};
      metrics.variesByEncoding = true;
      if (gzip) {
        metrics.contentEncoding = "gzip";
        metrics.body = {QByteArray::fromRawData(gzipHeader().data(),
                                                static_cast<qsizetype>(gzipHeader().size())),
                        deflated(boardMetrics_), deflated(lastSeenMetrics_),
                        deflated(watchMetrics_)};
        const std::array<const DeflatedText *, 3> parts{
            &boardMetrics_.deflated, &lastSeenMetrics_.deflated, &watchMetrics_.deflated};
        const std::string trailer = gzipTrailer(parts);
        metrics.body.emplace_back(trailer.data(), static_cast<qsizetype>(trailer.size()));
      } else {
        metrics.body = {plain(boardMetrics_), plain(lastSeenMetrics_), plain(watchMetrics_)};
      }
      return metrics;
    }
    return {Status::NotFound,
            "text/plain; charset=utf-8",
            {"Not found: this watch answers /, /sd and /metrics.\n"}};
  }

  static void respond(QHttpServerResponder &responder, QTcpSocket *socket, const Answer &answer,
                      bool head, bool closing) {
    responder.writeStatusLine(answer.status);
    responder.writeHeader("Content-Type", answer.contentType);
    if (!answer.contentEncoding.isEmpty()) {
      responder.writeHeader("Content-Encoding", answer.contentEncoding);
    }
    if (answer.variesByEncoding) {
      responder.writeHeader("Vary", "Accept-Encoding");
    }
    if (answer.lengthKnown) {
      qsizetype length = 0;
      for (const QByteArray &part : answer.body) {
        length += part.size();
      }
      responder.writeHeader("Content-Length", QByteArray::number(length));
    }
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    // The page shows text that boards chose: should anything in it ever pass as markup, the
    // browser still runs no script and loads nothing.
    responder.writeHeader("Content-Security-Policy",
                          "default-src 'none'; style-src 'unsafe-inline'");
    if (answer.status == Status::MethodNotAllowed) {
      responder.writeHeader("Allow", "GET, HEAD");
    }
    if (closing) {
      responder.writeHeader("Connection", "close");
    }
    // Ends the header; the body then goes to the socket as the array itself, which the socket
    // keeps a reference to until it is sent instead of copying it into its own buffer.
    responder.writeBody("", 0);
    for (const QByteArray &part : answer.body) {
      if (!head && !part.isEmpty()) {
        socket->write(part);
      }
    }
  }

  // An answer written once for the boards as they stand: scrapes between two changes, and
  // several scrapers, share it. Its body and its gzip form are made from the text when first
  // asked for after it changed.
  struct Kept {
    std::optional<std::uint64_t> generation;
    // Written here, then copied to the body: both keep their memory from one answer to the next.
    std::string text;
    std::optional<std::uint64_t> bodyGeneration;
    QByteArray body;
    std::optional<std::uint64_t> deflatedGeneration;
    DeflatedText deflated;
    QByteArray deflatedBody;
  };

  template <class Write> static void updated(Kept &answer, std::uint64_t generation, Write write) {
    if (answer.generation != generation) {
      answer.text.clear();
      write(answer.text);
      answer.generation = generation;
    }
  }

  static const QByteArray &plain(Kept &answer) {
    if (answer.bodyGeneration != answer.generation) {
      store(answer.body, answer.text);
      answer.bodyGeneration = answer.generation;
    }
    return answer.body;
  }

  static const QByteArray &deflated(Kept &answer) {
    if (answer.deflatedGeneration != answer.generation) {
      deflateLines(answer.text, answer.deflated);
      store(answer.deflatedBody, answer.deflated.bytes);
      answer.deflatedGeneration = answer.generation;
    }
    return answer.deflatedBody;
  }

  // The last-seen times move with every answer while the boards' texts mostly stand: as long as
  // they do, the times are written over the old ones in the text made from them.
  void updateLastSeenMetrics() const {
    Kept &answer = lastSeenMetrics_;
    if (answer.generation != boards_.generation()) {
      const std::vector<WatchBoardText> &texts = boards_.texts();
      if (lastSeenTexts_ != boards_.textGeneration() ||
          !rewriteLastSeenMetrics(answer.text, boards_.boards(), texts)) {
        answer.text.clear();
        appendLastSeenMetrics(answer.text, boards_.boards(), texts);
        lastSeenTexts_ = boards_.textGeneration();
      }
      answer.generation = boards_.generation();
    }
  }

  // Once no socket still sends the last body, its buffer takes the new text: a fresh buffer of
  // megabytes would have the system find and clear its pages again, every round.
  static void store(QByteArray &body, const std::string &text) {
    const auto size = static_cast<qsizetype>(text.size());
    if (!body.isDetached() || body.capacity() < size) {
      body = QByteArray();
      body.reserve(size + size / 8);
    }
    body.resize(size);
    std::memcpy(body.data(), text.data(), text.size());
  }

  const WatchBoards &boards_;
  BoundedTcpServer *tcp_;
  mutable Kept sd_;
  mutable Kept boardMetrics_;
  mutable Kept lastSeenMetrics_;
  // The boards' text generation lastSeenMetrics_ was last made whole for.
  mutable std::optional<std::uint64_t> lastSeenTexts_;
  mutable Kept watchMetrics_;
};

} // namespace

bool httpListenerBuilt() noexcept {
  return true;
}

std::unique_ptr<QObject> startWatchListener(const ListenAddress &address, const WatchBoards &boards,
                                            QString &error) {
  auto *tcp = new BoundedTcpServer;
  const QHostAddress host =
      address.address ? QHostAddress(*address.address) : QHostAddress(QHostAddress::AnyIPv4);
  if (!tcp->listen(host, address.port)) {
    error = QStringLiteral("--listen: cannot listen on %1:%2: %3.")
                .arg(host.toString())
                .arg(address.port)
                .arg(tcp->errorString());
    delete tcp;
    return nullptr;
  }
  return std::make_unique<WatchHttpServer>(boards, tcp);
}

} // namespace vostrel::scan
